#include "nas_ui/paint/icons.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>

#include <algorithm>

namespace nas::ui {

namespace {

// The font is laid out on a 24-pixel grid: every glyph's em square is the icon's box.
constexpr double kGrid = 24.0;

struct IconFont {
    QRawFont raw;
    QHash<char32_t, QPainterPath> glyphs;  // at the grid size, the em square at (0, 0)
};

IconFont& iconFont() {
    static IconFont font = [] {
        IconFont loaded;
        QFile file(QString::fromLatin1(kNasIconFontPath));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << QStringLiteral("[icons] cannot read the icon font %1 (%2): icons stay blank; install "
                                                   "the package fonts-material-design-icons-iconfont")
                                        .arg(file.fileName(), file.errorString());
            return loaded;
        }
        const QByteArray data = file.readAll();
        QFontDatabase::addApplicationFontFromData(data);
        loaded.raw.loadFromData(data, kGrid, QFont::PreferNoHinting);
        if (!loaded.raw.isValid()) qWarning().noquote() << "[icons] the icon font could not be loaded:" << file.fileName();
        return loaded;
    }();
    return font;
}

const QPainterPath& glyphPath(NasIcon icon) {
    IconFont& font = iconFont();
    const char32_t codePoint = static_cast<char32_t>(icon);
    auto it = font.glyphs.find(codePoint);
    if (it != font.glyphs.end()) return *it;
    QPainterPath path;
    if (font.raw.isValid()) {
        const QList<quint32> indexes = font.raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        // Index 0 is the font's "missing glyph": drawing it would show a box in place of the icon.
        if (indexes.size() == 1 && indexes.front() != 0) {
            path = font.raw.pathForGlyph(indexes.front());
            path.setFillRule(Qt::WindingFill);
            path.translate(0, font.raw.ascent());  // from the baseline to the em square's top
        }
    }
    return *font.glyphs.insert(codePoint, path);
}

}  // namespace

std::span<const NasIconName> nasIconTable() {
    static constexpr NasIconName table[] = {
#define NAS_ICON_NAME(name, codePoint) {#name, NasIcon::name},
        NAS_ICON_TABLE(NAS_ICON_NAME)
#undef NAS_ICON_NAME
    };
    return table;
}

bool loadNasIconFont() { return iconFont().raw.isValid(); }

void paintIcon(QPainter& painter, NasIcon icon, const QRectF& box, const QColor& color) {
    if (icon == NasIcon::none) return;
    const QPainterPath& path = glyphPath(icon);
    if (path.isEmpty()) return;
    const double side = std::min(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    painter.fillPath(path, color);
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
