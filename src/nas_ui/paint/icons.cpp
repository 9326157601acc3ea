#include "nas_ui/paint/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace nas::ui {

namespace {

// All glyphs are described on a 24 x 24 grid.
QPainterPath roundedRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    return p;
}

QPainterPath circle(double cx, double cy, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

QPainterPath starPath() {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 9.0 : 4.0;
        const QPointF pt(12 + r * std::cos(angle), 12.6 + r * std::sin(angle));
        if (i == 0) p.moveTo(pt);
        else p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

QPainterPath folderOutline() {
    return polyline({{3, 7}, {3, 5.5}, {4.5, 4}, {9.5, 4}, {11.5, 6.5}, {19.5, 6.5}, {21, 8}, {21, 18.5}, {19.5, 20},
                     {4.5, 20}, {3, 18.5}, {3, 7}});
}

QPainterPath filePage() {
    return polyline({{14, 3}, {6.5, 3}, {5, 4.5}, {5, 19.5}, {6.5, 21}, {17.5, 21}, {19, 19.5}, {19, 8}, {14, 3}})
        .united(polyline({{14, 3}, {14, 8}, {19, 8}}));
}

struct Glyph {
    QPainterPath stroke;
    QPainterPath fill;
};

Glyph glyphOf(NasIcon icon) {
    switch (icon) {
    case NasIcon::folder: return {folderOutline(), {}};
    case NasIcon::image: {
        QPainterPath p = roundedRect(3, 4, 18, 16, 2.5);
        p.addPath(polyline({{3.5, 17}, {9, 11.5}, {14, 16.5}, {16.5, 14}, {20.5, 18}}));
        return {p, circle(15.5, 9, 1.6)};
    }
    case NasIcon::movie: {
        QPainterPath p = roundedRect(3, 5, 18, 14, 2.5);
        p.addPath(polyline({{3, 9}, {21, 9}}));
        for (double x : {7.5, 12.0, 16.5}) p.addPath(polyline({{x, 5}, {x - 1.5, 9}}));
        return {p, {}};
    }
    case NasIcon::equalizer: {
        QPainterPath p;
        for (auto [x, top] : {std::pair{5.0, 12.0}, {9.5, 6.0}, {14.5, 9.0}, {19.0, 4.0}}) {
            p.addPath(polyline({{x, 20}, {x, top}}));
        }
        return {p, {}};
    }
    case NasIcon::document: {
        QPainterPath p = filePage();
        for (double y : {12.5, 16.0}) p.addPath(polyline({{8.5, y}, {15.5, y}}));
        return {p, {}};
    }
    case NasIcon::storageBox: {
        QPainterPath p = roundedRect(3, 4, 18, 5, 1.5);
        p.addPath(polyline({{4.5, 9}, {4.5, 18.5}, {6, 20}, {18, 20}, {19.5, 18.5}, {19.5, 9}}));
        p.addPath(polyline({{10, 13}, {14, 13}}));
        return {p, {}};
    }
    case NasIcon::code: {
        QPainterPath p = polyline({{8.5, 7}, {3.5, 12}, {8.5, 17}});
        p.addPath(polyline({{15.5, 7}, {20.5, 12}, {15.5, 17}}));
        return {p, {}};
    }
    case NasIcon::blankFile: return {filePage(), {}};
    case NasIcon::refresh: {
        QPainterPath p;
        p.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        p.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 300);
        p.addPath(polyline({{15.8, 3.6}, {16.2, 6.1}, {13.4, 7.2}}));
        return {p, {}};
    }
    case NasIcon::search: {
        QPainterPath p = circle(10.5, 10.5, 6);
        p.addPath(polyline({{15, 15}, {20.5, 20.5}}));
        return {p, {}};
    }
    case NasIcon::clear:
    case NasIcon::close: {
        QPainterPath p = polyline({{6, 6}, {18, 18}});
        p.addPath(polyline({{18, 6}, {6, 18}}));
        return {p, {}};
    }
    case NasIcon::checkCircle: {
        QPainterPath p = circle(12, 12, 9);
        p.addPath(polyline({{8, 12.2}, {10.8, 15}, {16.2, 9.4}}));
        return {p, {}};
    }
    case NasIcon::errorOutline: {
        QPainterPath p = circle(12, 12, 9);
        p.addPath(polyline({{12, 7.5}, {12, 13}}));
        return {p, circle(12, 16.3, 1.2)};
    }
    case NasIcon::infoOutline: {
        QPainterPath p = circle(12, 12, 9);
        p.addPath(polyline({{12, 11}, {12, 16.5}}));
        return {p, circle(12, 7.8, 1.2)};
    }
    case NasIcon::block: {
        QPainterPath p = circle(12, 12, 9);
        p.addPath(polyline({{5.8, 5.8}, {18.2, 18.2}}));
        return {p, {}};
    }
    case NasIcon::home: {
        QPainterPath p = polyline({{3.5, 11}, {12, 4}, {20.5, 11}});
        p.addPath(polyline({{6, 9.5}, {6, 19}, {7, 20}, {10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}, {17, 20},
                            {18, 19}, {18, 9.5}}));
        return {p, {}};
    }
    case NasIcon::arrowBack: {
        QPainterPath p = polyline({{20, 12}, {4.5, 12}});
        p.addPath(polyline({{11, 5.5}, {4.5, 12}, {11, 18.5}}));
        return {p, {}};
    }
    case NasIcon::chevronRight: return {polyline({{9.5, 6}, {15.5, 12}, {9.5, 18}}), {}};
    case NasIcon::doubleArrowRight: {
        QPainterPath p = polyline({{6, 6.5}, {11.5, 12}, {6, 17.5}});
        p.addPath(polyline({{12.5, 6.5}, {18, 12}, {12.5, 17.5}}));
        return {p, {}};
    }
    case NasIcon::doubleArrowLeft: {
        QPainterPath p = polyline({{18, 6.5}, {12.5, 12}, {18, 17.5}});
        p.addPath(polyline({{11.5, 6.5}, {6, 12}, {11.5, 17.5}}));
        return {p, {}};
    }
    case NasIcon::dropDown: {
        QPainterPath f = polyline({{7, 10}, {17, 10}, {12, 15}, {7, 10}});
        f.closeSubpath();
        return {{}, f};
    }
    case NasIcon::deleteIcon: {
        QPainterPath p = polyline({{4, 6.5}, {20, 6.5}});
        p.addPath(polyline({{9, 6.5}, {9, 4}, {15, 4}, {15, 6.5}}));
        p.addPath(polyline({{6, 6.5}, {7, 19.5}, {8.5, 21}, {15.5, 21}, {17, 19.5}, {18, 6.5}}));
        p.addPath(polyline({{10, 10.5}, {10, 17}}));
        p.addPath(polyline({{14, 10.5}, {14, 17}}));
        return {p, {}};
    }
    case NasIcon::download: {
        QPainterPath p = polyline({{12, 4}, {12, 15}});
        p.addPath(polyline({{7, 10.5}, {12, 15.5}, {17, 10.5}}));
        p.addPath(polyline({{4.5, 16.5}, {4.5, 20}, {19.5, 20}, {19.5, 16.5}}));
        return {p, {}};
    }
    case NasIcon::share: {
        QPainterPath p = circle(17.5, 5.5, 2.5);
        p.addPath(circle(6.5, 12, 2.5));
        p.addPath(circle(17.5, 18.5, 2.5));
        p.addPath(polyline({{8.7, 10.7}, {15.3, 6.8}}));
        p.addPath(polyline({{8.7, 13.3}, {15.3, 17.2}}));
        return {p, {}};
    }
    case NasIcon::moreHoriz: {
        QPainterPath f = circle(5.5, 12, 1.8);
        f.addPath(circle(12, 12, 1.8));
        f.addPath(circle(18.5, 12, 1.8));
        return {{}, f};
    }
    case NasIcon::star: return {starPath(), {}};
    case NasIcon::settings: {
        QPainterPath p = circle(12, 12, 3);
        p.addPath(circle(12, 12, 7));
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.addPath(polyline({{12 + 7 * std::cos(a), 12 + 7 * std::sin(a)}, {12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)}}));
        }
        return {p, {}};
    }
    case NasIcon::musicNote: {
        QPainterPath p = polyline({{12, 17}, {12, 4}, {18, 6}});
        return {p, circle(9, 17.5, 3)};
    }
    case NasIcon::edit: {
        QPainterPath p = polyline({{4, 20}, {4.5, 16}, {15.5, 5}, {19, 8.5}, {8, 19.5}, {4, 20}});
        p.addPath(polyline({{13, 7.5}, {16.5, 11}}));
        return {p, {}};
    }
    case NasIcon::copy: {
        QPainterPath p = roundedRect(8, 8, 12, 13, 2);
        p.addPath(polyline({{16, 8}, {16, 4.5}, {14.5, 3}, {5.5, 3}, {4, 4.5}, {4, 15.5}, {5.5, 17}, {8, 17}}));
        return {p, {}};
    }
    case NasIcon::inbox: {
        QPainterPath p = roundedRect(3.5, 4, 17, 16, 2.5);
        p.addPath(polyline({{3.5, 13}, {8.5, 13}, {10, 15.5}, {14, 15.5}, {15.5, 13}, {20.5, 13}}));
        return {p, {}};
    }
    case NasIcon::arrowUpward: {
        QPainterPath p = polyline({{12, 20}, {12, 4.5}});
        p.addPath(polyline({{5.5, 11}, {12, 4.5}, {18.5, 11}}));
        return {p, {}};
    }
    case NasIcon::folderOpen: {
        QPainterPath p = polyline({{3, 18.5}, {3, 5.5}, {4.5, 4}, {9.5, 4}, {11.5, 6.5}, {18, 6.5}, {19.5, 8}, {19.5, 10}});
        p.addPath(polyline({{3, 18.5}, {6, 10}, {21.5, 10}, {18.5, 20}, {4.5, 20}, {3, 18.5}}));
        return {p, {}};
    }
    case NasIcon::starFilled: return {starPath(), starPath()};
    case NasIcon::history: {
        QPainterPath p;
        p.arcMoveTo(QRectF(4, 4, 16, 16), 200);
        p.arcTo(QRectF(4, 4, 16, 16), 200, -320);
        p.addPath(polyline({{2.5, 9}, {4.5, 12.5}, {7.5, 10}}));
        p.addPath(polyline({{12, 8}, {12, 12}, {15, 14}}));
        return {p, {}};
    }
    case NasIcon::viewList: {
        QPainterPath p = polyline({{8.5, 6}, {20, 6}});
        p.addPath(polyline({{8.5, 12}, {20, 12}}));
        p.addPath(polyline({{8.5, 18}, {20, 18}}));
        QPainterPath f = circle(4.5, 6, 1.4);
        f.addPath(circle(4.5, 12, 1.4));
        f.addPath(circle(4.5, 18, 1.4));
        return {p, f};
    }
    case NasIcon::gridView: {
        QPainterPath p = roundedRect(4, 4, 6.5, 6.5, 1.2);
        p.addPath(roundedRect(13.5, 4, 6.5, 6.5, 1.2));
        p.addPath(roundedRect(4, 13.5, 6.5, 6.5, 1.2));
        p.addPath(roundedRect(13.5, 13.5, 6.5, 6.5, 1.2));
        return {p, {}};
    }
    case NasIcon::createNewFolder: {
        QPainterPath p = folderOutline();
        p.addPath(polyline({{12, 10}, {12, 16.5}}));
        p.addPath(polyline({{8.75, 13.25}, {15.25, 13.25}}));
        return {p, {}};
    }
    case NasIcon::sweep: {
        QPainterPath p = polyline({{16, 3}, {11.5, 11}});
        p.addPath(polyline({{7, 11}, {16, 11}, {17.5, 13}, {16, 21}, {4, 21}, {5.5, 13}, {7, 11}}));
        p.addPath(polyline({{9, 21}, {10, 16}}));
        p.addPath(polyline({{13, 21}, {13.5, 16}}));
        return {p, {}};
    }
    case NasIcon::manageSearch: {
        QPainterPath p = circle(15, 13, 4.5);
        p.addPath(polyline({{18.3, 16.3}, {21.5, 19.5}}));
        p.addPath(polyline({{3, 6}, {10, 6}}));
        p.addPath(polyline({{3, 12}, {7.5, 12}}));
        p.addPath(polyline({{3, 18}, {8.5, 18}}));
        return {p, {}};
    }
    case NasIcon::upload: {
        QPainterPath p = polyline({{12, 16}, {12, 4.5}});
        p.addPath(polyline({{7, 9.5}, {12, 4.5}, {17, 9.5}}));
        p.addPath(polyline({{4.5, 16.5}, {4.5, 20}, {19.5, 20}, {19.5, 16.5}}));
        return {p, {}};
    }
    case NasIcon::add: {
        QPainterPath p = polyline({{12, 5}, {12, 19}});
        p.addPath(polyline({{5, 12}, {19, 12}}));
        return {p, {}};
    }
    case NasIcon::pause: {
        QPainterPath p = polyline({{9, 6}, {9, 18}});
        p.addPath(polyline({{15, 6}, {15, 18}}));
        return {p, {}};
    }
    case NasIcon::playArrow: {
        return {polyline({{8, 5.5}, {18.5, 12}, {8, 18.5}, {8, 5.5}}), {}};
    }
    case NasIcon::swapVert: {
        QPainterPath p = polyline({{8.5, 19}, {8.5, 5}});
        p.addPath(polyline({{4.5, 9}, {8.5, 5}, {12.5, 9}}));
        p.addPath(polyline({{15.5, 5}, {15.5, 19}}));
        p.addPath(polyline({{11.5, 15}, {15.5, 19}, {19.5, 15}}));
        return {p, {}};
    }
    case NasIcon::speed: {
        QPainterPath p;
        p.arcMoveTo(QRectF(3.5, 5.5, 17, 17), 200);
        p.arcTo(QRectF(3.5, 5.5, 17, 17), 200, -220);
        p.addPath(polyline({{12, 14}, {16, 9.5}}));
        return {p, {}};
    }
    case NasIcon::computer: {
        QPainterPath p = roundedRect(3, 4.5, 18, 12, 1.5);
        p.addPath(polyline({{8, 20}, {16, 20}}));
        p.addPath(polyline({{12, 16.5}, {12, 20}}));
        return {p, {}};
    }
    case NasIcon::dns: {
        QPainterPath p = roundedRect(3.5, 4, 17, 7, 1.5);
        p.addPath(roundedRect(3.5, 13, 17, 7, 1.5));
        return {p, circle(7.5, 7.5, 1.2).united(circle(7.5, 16.5, 1.2))};
    }
    case NasIcon::syncAlt: {
        QPainterPath p = polyline({{4, 8.5}, {19.5, 8.5}});
        p.addPath(polyline({{16, 5}, {19.5, 8.5}, {16, 12}}));
        p.addPath(polyline({{20, 15.5}, {4.5, 15.5}}));
        p.addPath(polyline({{8, 12}, {4.5, 15.5}, {8, 19}}));
        return {p, {}};
    }
    case NasIcon::tune: {
        QPainterPath p;
        for (auto [y, knob] : {std::pair{6.0, 15.0}, {12.0, 8.0}, {18.0, 13.0}}) {
            p.addPath(polyline({{3.5, y}, {20.5, y}}));
            p.addPath(polyline({{knob, y - 2.5}, {knob, y + 2.5}}));
        }
        return {p, {}};
    }
    case NasIcon::openInNew: {
        QPainterPath p = polyline({{11, 4}, {5.5, 4}, {4, 5.5}, {4, 18.5}, {5.5, 20}, {18.5, 20}, {20, 18.5}, {20, 13}});
        p.addPath(polyline({{14, 4}, {20, 4}, {20, 10}}));
        p.addPath(polyline({{20, 4}, {11, 13}}));
        return {p, {}};
    }
    case NasIcon::selectAll: {
        QPainterPath p = roundedRect(3.5, 3.5, 17, 17, 2.5);
        p.addPath(polyline({{7.5, 12}, {10.5, 15}, {16.5, 9}}));
        return {p, {}};
    }
    case NasIcon::stop: return {{}, roundedRect(6.5, 6.5, 11, 11, 1.5)};
    case NasIcon::schedule: {
        QPainterPath p = circle(12, 12, 8.5);
        p.addPath(polyline({{12, 7}, {12, 12}, {15.5, 14}}));
        return {p, {}};
    }
    case NasIcon::warning: {
        QPainterPath p = polyline({{12, 3.5}, {21, 19.5}, {3, 19.5}, {12, 3.5}});
        p.addPath(polyline({{12, 9.5}, {12, 14}}));
        return {p, circle(12, 16.8, 1.1)};
    }
    case NasIcon::sync: {
        QPainterPath p;
        p.arcMoveTo(QRectF(5, 5, 14, 14), 30);
        p.arcTo(QRectF(5, 5, 14, 14), 30, 150);
        p.addPath(polyline({{3.5, 9}, {5, 12}, {8, 10.5}}));
        p.arcMoveTo(QRectF(5, 5, 14, 14), 210);
        p.arcTo(QRectF(5, 5, 14, 14), 210, 150);
        p.addPath(polyline({{20.5, 15}, {19, 12}, {16, 13.5}}));
        return {p, {}};
    }
    case NasIcon::devices: {
        QPainterPath p = roundedRect(3, 5, 13, 10, 1.5);
        p.addPath(polyline({{6, 19}, {13, 19}}));
        p.addPath(polyline({{9.5, 15}, {9.5, 19}}));
        p.addPath(roundedRect(17.5, 9, 4, 10, 1));
        return {p, {}};
    }
    case NasIcon::none: break;
    }
    return {};
}

}  // namespace

void paintIcon(QPainter& painter, NasIcon icon, const QRectF& box, const QColor& color) {
    if (icon == NasIcon::none) return;
    const Glyph glyph = glyphOf(icon);
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    if (!glyph.stroke.isEmpty()) {
        QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(glyph.stroke, pen);
    }
    if (!glyph.fill.isEmpty()) painter.fillPath(glyph.fill, color);
    painter.restore();
}

QIcon nasQIcon(NasIcon icon, const QColor& color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, icon, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace nas::ui
