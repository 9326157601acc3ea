#include "layout_audit.h"

#include "painted_marks.h"

#include "nas_ui/map/nas_map_view.h"
#include "nas_ui/paint/shadow_layer.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "support/focus_ring.h"
#include "support/painted_text.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace nas::sweep {

namespace {

constexpr double kCutSlack = 1.5;      // sideways: whole-pixel rounding of advances
constexpr double kCutSlackDown = 3;    // up and down: the line's leading
constexpr int kLeastControl = 24;
constexpr double kLeastOverlap = 3;
constexpr double kLeastApart = 2;

bool isViewport(const QWidget* widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The ways a scrolled view's content moves under its viewport: a way its scroll bar has a range for (rows that
// scroll down do not scroll across).
struct Scrolls {
    bool across = false;
    bool down = false;
};

Scrolls scrollsOf(const QWidget* viewport) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget());
    if (!area) return {};
    const auto ranged = [](const QScrollBar* bar) { return bar && bar->maximum() > bar->minimum(); };
    // A view that scrolls down with its sideways bar turned off is not scrolled across by a user: content wider than
    // it (a column held narrower than what it holds) is cut at its side. A strip that scrolls only sideways (a row of
    // chips, moved by the wheel) is.
    const bool across = ranged(area->horizontalScrollBar()) &&
                        (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);
    return {across, ranged(area->verticalScrollBar())};
}

QRectF clipUnscrolled(const QRectF& room, const QRectF& by, Scrolls scrolled) {
    QRectF clipped = room;
    if (!scrolled.across) {
        clipped.setLeft(std::max(room.left(), by.left()));
        clipped.setRight(std::min(room.right(), by.right()));
    }
    if (!scrolled.down) {
        clipped.setTop(std::max(room.top(), by.top()));
        clipped.setBottom(std::min(room.bottom(), by.bottom()));
    }
    return clipped.isValid() ? clipped : QRectF(clipped.topLeft(), QSizeF(0, 0));
}

// A map pans under its edges as a scrolled view's rows do: a marker at its edge is cut by the edge on purpose.
bool pans(const QWidget* widget) { return qobject_cast<const ui::NasMapView*>(widget) != nullptr; }

// Inside a field: its text scrolls there, and its own small buttons (clear, arrows) are parts of the field.
bool insideField(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            return true;
        if (w->isWindow()) break;
    }
    return false;
}

// Inside a text editor (a line, a text box, a spin box's number): its text scrolls under its edges as it is typed. A
// drop-down is not one: its value and its label are drawn in its room, and cut there.
bool insideEditor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w))
            return true;
        if (w->isWindow()) break;
    }
    return false;
}

// A part of Qt's own controls (a tab bar's scroll arrows, a scroll bar), not a control of the page.
bool partOfQtControl(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && (qobject_cast<const QTabBar*>(parent) || qobject_cast<const QScrollBar*>(parent));
}

struct Placed {
    QWidget* widget = nullptr;
    QRectF geometry;  // in the top's coordinates
    QRectF visible;   // what every widget around it lets show
    QRectF room;      // what the widgets around it let show, up to a scrolled view (scrolled-away parts are fine)
    QRectF extent;    // the widget as placed, cut only by scrolled views around it
    std::vector<PaintedMark> marks;  // in the top's coordinates
};

Placed place(QWidget* widget, QWidget* top) {
    Placed p;
    p.widget = widget;
    const QPointF at = widget->mapTo(top, QPoint(0, 0));
    p.geometry = QRectF(at, QSizeF(widget->size()));
    p.visible = p.room = p.extent = p.geometry;
    // Past a view that scrolls one way, what it cuts off that way is scrolled away, not cut; the other way it cuts.
    Scrolls scrolled;
    for (const QWidget* a = widget == top ? nullptr : widget->parentWidget(); a; a = a->parentWidget()) {
        const QRectF ancestor(a->mapTo(top, QPoint(0, 0)), QSizeF(a->size()));
        p.visible &= ancestor;
        if (isViewport(a)) {
            const Scrolls view = scrollsOf(a);
            scrolled.across |= view.across;
            scrolled.down |= view.down;
            p.extent &= ancestor;
        }
        p.room = clipUnscrolled(p.room, ancestor, scrolled);
        if (a == top) break;
    }
    for (PaintedMark mark : paintedMarks(widget)) {
        mark.rect.translate(at);
        if (!mark.backing.isEmpty()) mark.backing.translate(at);
        mark.room = mark.room.translated(at) & p.room;
        p.marks.push_back(std::move(mark));
    }
    return p;
}

Finding finding(const QString& check, const QWidget* widget, const QString& text, const QString& detail) {
    return {check, widgetPath(widget), text, detail};
}

QString rectText(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(std::lround(r.x())).arg(std::lround(r.y())).arg(std::lround(r.width())).arg(std::lround(r.height()));
}

// A line of a wrapped text drawn wholly below its room, right under a line of the same text that shows (a label held
// to two lines that writes a third): the text goes on where nothing of it shows, and the line above ends without an
// ellipsis.
bool droppedLine(const PaintedMark& line, const std::vector<PaintedMark>& marks) {
    const QRectF& room = line.room;
    if (line.rect.top() < room.bottom() - kCutSlackDown || line.rect.top() > room.bottom() + line.rect.height()) return false;
    return std::any_of(marks.begin(), marks.end(), [&](const PaintedMark& above) {
        return &above != &line && above.kind == PaintedMark::Kind::text && !above.isGlyph() && above.room == room && above.font == line.font &&
               above.rect.intersects(room) && above.rect.bottom() <= line.rect.top() + 1 && above.rect.bottom() >= line.rect.top() - line.rect.height() &&
               above.rect.left() < line.rect.right() && line.rect.left() < above.rect.right();
    });
}

// Text wider or taller than the room it is drawn in, without an ellipsis. Edges of a scrolled view are not a cut:
// rows scroll past them.
void checkCut(const Placed& p, std::vector<Finding>& out) {
    if (insideEditor(p.widget)) return;
    const Scrolls view = pans(p.widget) ? Scrolls{true, true} : isViewport(p.widget) ? scrollsOf(p.widget) : Scrolls{};
    for (const PaintedMark& mark : p.marks) {
        if (mark.kind != PaintedMark::Kind::text || mark.isGlyph() || mark.elided()) continue;
        const QRectF& room = mark.room;
        if (!room.intersects(mark.rect)) {
            if (!view.down && droppedLine(mark, p.marks))
                out.push_back(finding(check::cut, p.widget, mark.text,
                                      QStringLiteral("a line of the text at %1 lies wholly below its room %2, under a line that shows without an ellipsis")
                                          .arg(rectText(mark.rect), rectText(room))));
            continue;
        }
        const auto atViewEdge = [](bool scrolls, double edge, double viewEdge) { return scrolls && std::abs(edge - viewEdge) <= 1; };
        QStringList sides;
        if (mark.rect.left() < room.left() - kCutSlack && !atViewEdge(view.across, room.left(), p.geometry.left())) sides << "left";
        if (mark.rect.right() > room.right() + kCutSlack && !atViewEdge(view.across, room.right(), p.geometry.right())) sides << "right";
        if (mark.rect.top() < room.top() - kCutSlackDown && !atViewEdge(view.down, room.top(), p.geometry.top())) sides << "top";
        if (mark.rect.bottom() > room.bottom() + kCutSlackDown && !atViewEdge(view.down, room.bottom(), p.geometry.bottom())) sides << "bottom";
        if (!sides.isEmpty())
            out.push_back(finding(check::cut, p.widget, mark.text,
                                  QStringLiteral("text %1 in room %2, cut at the %3").arg(rectText(mark.rect), rectText(room), sides.join(u'/'))));
    }
}

// A label that draws only the first part of its text and ends what it draws without an ellipsis: the lines past its
// height are left out whole (a label held to two lines whose text needs three or more).
void checkLabelDrawsPart(const Placed& p, std::vector<Finding>& out) {
    const auto* label = qobject_cast<const QLabel*>(p.widget);
    if (!label || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return;
    QString drawn;
    const PaintedMark* last = nullptr;
    for (const PaintedMark& mark : p.marks) {
        if (mark.kind != PaintedMark::Kind::text || mark.isGlyph()) continue;
        drawn += mark.text;
        last = &mark;
    }
    if (!last || last->elided()) return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString shown = QString(drawn).remove(blanks), whole = QString(label->text()).remove(blanks);
    if (shown.size() < whole.size() && whole.startsWith(shown))
        out.push_back(finding(check::cut, p.widget, label->text(),
                              QStringLiteral("draws %1 of the %2 characters of its text and ends without an ellipsis: the rest lies past its room")
                                  .arg(shown.size())
                                  .arg(whole.size())));
}

// The items of `layout`, itself first, that lead down to `widget` (its own item last); empty when it does not hold it.
std::vector<std::pair<QLayout*, QLayoutItem*>> pathTo(QLayout* layout, const QWidget* widget) {
    if (!layout) return {};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return {{layout, item}};
        auto inner = pathTo(item->layout(), widget);
        if (!inner.empty()) {
            inner.insert(inner.begin(), {layout, item});
            return inner;
        }
    }
    return {};
}

bool lying(const QLayout* layout) {
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    return box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
}

// The width a row leaves unused beside its item `holding`: what its other items (a stretch, a button wider than it
// asks) are given past what they ask for.
int freeBeside(QLayout* row, const QLayoutItem* holding) {
    int free = 0;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item == holding || (item->widget() && !item->widget()->isVisible())) continue;
        free += std::max(0, item->geometry().width() - item->sizeHint().width());
    }
    return free;
}

// The most width a row around `label` leaves unused beside what holds it: in the rows of its parent's layout, and of
// the widgets around it up to a scrolled view or its window (a name in a column beside a stretch, in a card of a row).
int freeInRowsAround(const QWidget* label) {
    int most = 0;
    const QWidget* held = label;
    for (int level = 0; level < 4 && held->parentWidget() && !held->isWindow() && !isViewport(held); ++level) {
        // A widget around it held at its width (a card of a fixed size) gives it no more, whatever lies beside.
        if (level > 0 && (held->maximumWidth() <= held->width() || !(held->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag))) break;
        for (const auto& [layout, item] : pathTo(held->parentWidget()->layout(), held))
            if (lying(layout)) most = std::max(most, freeBeside(layout, item));
        held = held->parentWidget();
    }
    return most;
}

// An ellipsis that keeps almost nothing of the text, or on a one-line label whose whole text fits in the room a row
// around it leaves free beside it.
void checkEllipsis(const Placed& p, std::vector<Finding>& out) {
    for (const PaintedMark& mark : p.marks) {
        if (mark.kind != PaintedMark::Kind::text || !mark.elided()) continue;
        const QString kept = mark.text.trimmed().chopped(1).trimmed();
        if (kept.size() < 2) out.push_back(finding(check::ellipsis, p.widget, mark.text, QStringLiteral("the ellipsis keeps almost nothing")));
    }
    auto* label = qobject_cast<QLabel*>(p.widget);
    // A text its caller cut to a width before setting it (it ends in the ellipsis itself) says nothing of the room.
    if (!label || label->wordWrap() || label->text().isEmpty() || label->text().endsWith(QChar(0x2026)) || !label->parentWidget()) return;
    const bool elided = std::any_of(p.marks.begin(), p.marks.end(), [](const PaintedMark& m) { return m.elided(); });
    if (!elided) return;
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) - label->contentsRect().width();
    // A label held narrower on purpose cannot take the room.
    if (label->width() + needed > label->maximumWidth()) return;
    const int free = freeInRowsAround(label);
    if (needed <= free)
        out.push_back(finding(check::ellipsis, label, label->text(),
                              QStringLiteral("needs %1 px more, a row around it leaves %2 px free").arg(needed).arg(free)));
}

// A button (the kit's, or any control painting its own label) that cuts its label with an ellipsis: an action's word
// is never read in part. The label fits, the button wraps to a row of its own, or it becomes an icon button that gives
// the whole word as its tooltip and accessible name. A label that ends in an ellipsis itself ("Rename…") is whole.
void checkButtonEllipsis(const Placed& p, std::vector<Finding>& out) {
    const auto* button = qobject_cast<const QAbstractButton*>(p.widget);
    if (!button) return;
    const QString own = button->text().trimmed();
    for (const PaintedMark& mark : p.marks) {
        if (mark.kind != PaintedMark::Kind::text || mark.isGlyph() || !mark.elided() || mark.text.trimmed() == own) continue;
        out.push_back(finding(check::ellipsis, p.widget, mark.text,
                              own.isEmpty() ? QStringLiteral("a button's label cut with an ellipsis")
                                            : QStringLiteral("a button's label \"%1\" cut with an ellipsis").arg(own)));
    }
}

// Where a mark shows: a text's box holds its line's leading, and only its middle is ink.
QRectF inkOf(const PaintedMark& mark) {
    QRectF r = mark.rect;
    if (mark.kind == PaintedMark::Kind::text) r.adjust(1, r.height() * 0.18, -1, -r.height() * 0.18);
    return r;
}

QString markText(const PaintedMark& mark) { return mark.kind == PaintedMark::Kind::text && !mark.isGlyph() ? mark.text : QStringLiteral("(icon)"); }

// An icon that one widget paints over or against another of its icons or texts (less than 2 px between them), each
// taken with the chip or disc it stands on: two round buttons that touch, a flag's chip against a heart. Two texts are
// the overlap check's. A mark inside the other's extent sits there by design (an icon and its label on one chip, a
// glyph on its button's face), and so do a map's markers.
void checkCrowded(const Placed& p, std::vector<Finding>& out) {
    if (pans(p.widget)) return;  // a map's markers stand where their places are
    struct Shown {
        const PaintedMark* mark;
        QRectF rect;
        bool icon;
    };
    std::vector<Shown> shown;
    for (const PaintedMark& mark : p.marks) {
        const QRectF r = (mark.backing.isEmpty() ? inkOf(mark) : mark.backing) & mark.room & p.visible;
        if (r.width() >= kLeastOverlap && r.height() >= kLeastOverlap)
            shown.push_back({&mark, r, mark.kind == PaintedMark::Kind::icon || mark.isGlyph()});
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rect.left() < b.rect.left(); });
    QSet<QString> told;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size() && shown[j].rect.left() - shown[i].rect.right() < kLeastApart; ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            if (!a.icon && !b.icon) continue;
            const QRectF& ra = a.rect;
            const QRectF& rb = b.rect;
            if (ra.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rb) || rb.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ra)) continue;
            const double apart = std::max({rb.left() - ra.right(), ra.left() - rb.right(), rb.top() - ra.bottom(), ra.top() - rb.bottom()});
            if (apart >= kLeastApart) continue;
            const QString key = markText(*a.mark) + rectText(ra) + markText(*b.mark) + rectText(rb);
            if (told.contains(key)) continue;
            told.insert(key);
            const QString how = apart <= 0 ? QStringLiteral("over") : QStringLiteral("%1 px from").arg(apart, 0, 'f', 1);
            out.push_back(finding(check::crowded, p.widget, markText(*a.mark),
                                  QStringLiteral("at %1, %2 \"%3\" at %4").arg(rectText(ra), how, markText(*b.mark), rectText(rb))));
        }
    }
}

bool covers(const QWidget* ancestor, const QWidget* widget) { return ancestor == widget || ancestor->isAncestorOf(widget); }

// Text or icons of different widgets (or two texts of one widget) drawn over each other.
void checkOverlap(const std::vector<Placed>& placed, std::vector<Finding>& out) {
    struct Shown {
        const Placed* owner;
        const PaintedMark* mark;
        QRectF rect;
    };
    std::vector<Shown> shown;
    for (const Placed& p : placed) {
        for (const PaintedMark& mark : p.marks) {
            const QRectF r = inkOf(mark) & mark.room & p.visible;
            if (r.width() >= kLeastOverlap && r.height() >= kLeastOverlap) shown.push_back({&p, &mark, r});
        }
    }
    std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.rect.left() < b.rect.left(); });
    QSet<QString> told;
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size() && shown[j].rect.left() < shown[i].rect.right(); ++j) {
            const Shown& a = shown[i];
            const Shown& b = shown[j];
            const bool sameWidget = a.owner == b.owner;
            // One widget's own picture and text (a glyph with its label) are laid out together; two texts are not.
            if (sameWidget && (a.mark->kind != PaintedMark::Kind::text || b.mark->kind != PaintedMark::Kind::text)) continue;
            if (sameWidget && a.mark->text == b.mark->text) continue;  // drawn twice for a shadow or an outline
            // A widget drawn inside the one it overlaps and meant to sit there: a badge on its own button.
            if (!sameWidget && (covers(a.owner->widget, b.owner->widget) || covers(b.owner->widget, a.owner->widget)) &&
                (a.mark->kind == PaintedMark::Kind::icon || b.mark->kind == PaintedMark::Kind::icon))
                continue;
            const QRectF both = a.rect & b.rect;
            if (both.width() < kLeastOverlap || both.height() < kLeastOverlap) continue;
            const QString aText = a.mark->kind == PaintedMark::Kind::text ? a.mark->text : QStringLiteral("(icon)");
            const QString bText = b.mark->kind == PaintedMark::Kind::text ? b.mark->text : QStringLiteral("(icon)");
            const QString key = widgetPath(a.owner->widget) + aText + widgetPath(b.owner->widget) + bText;
            if (told.contains(key)) continue;
            told.insert(key);
            out.push_back({check::overlap, widgetPath(a.owner->widget), aText,
                           QStringLiteral("over %1 \"%2\" at %3").arg(widgetPath(b.owner->widget), bText, rectText(both))});
        }
    }
}

// A part of a widget that shows something (a text, an icon, a control) past the window's edges.
void checkOutside(const Placed& p, const QRectF& window, std::vector<Finding>& out) {
    const bool control = qobject_cast<QAbstractButton*>(p.widget) || qobject_cast<QLineEdit*>(p.widget) || qobject_cast<QComboBox*>(p.widget);
    if (!control && p.marks.empty()) return;
    const QRectF within = window.adjusted(-1, -1, 1, 1);
    if (p.extent.isEmpty() || within.contains(p.extent)) return;
    QString text;
    for (const PaintedMark& mark : p.marks)
        if (mark.kind == PaintedMark::Kind::text) text += (text.isEmpty() ? "" : " ") + mark.text;
    out.push_back(finding(check::outside, p.widget, text, QStringLiteral("at %1, the window is %2").arg(rectText(p.extent), rectText(window))));
}

// A widget laid out past the window's right edge, where no view scrolls it across: a page or a view that kept the
// width it had before the window narrowed (its parts wholly past the edge are not read at all). Told once, for the
// outermost such widget.
void checkWider(const std::vector<Placed>& placed, const QRectF& window, std::vector<Finding>& out) {
    QSet<const QWidget*> told;
    for (const Placed& p : placed) {
        if (p.extent.isEmpty() || p.extent.right() <= window.right() + 1) continue;
        bool inTold = false;
        for (const QWidget* a = p.widget->parentWidget(); a && !inTold; a = a->parentWidget()) inTold = told.contains(a);
        if (inTold) continue;
        told.insert(p.widget);
        out.push_back(finding(check::wider, p.widget, QString(),
                              QStringLiteral("laid out at %1, the window is %2 px wide").arg(rectText(p.extent)).arg(std::lround(window.width()))));
    }
}

// A slider's parts as its style places them: what the slider hands its style when it paints.
QStyleOptionSlider sliderOption(const QSlider* slider) {
    QStyleOptionSlider o;
    o.initFrom(slider);
    o.subControls = QStyle::SC_All;
    o.orientation = slider->orientation();
    if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
    o.minimum = slider->minimum();
    o.maximum = slider->maximum();
    o.sliderPosition = slider->sliderPosition();
    o.sliderValue = slider->value();
    o.singleStep = slider->singleStep();
    o.pageStep = slider->pageStep();
    o.tickPosition = slider->tickPosition();
    o.tickInterval = slider->tickInterval();
    o.upsideDown = o.orientation == Qt::Horizontal ? slider->invertedAppearance() != (o.direction == Qt::RightToLeft)
                                                   : !slider->invertedAppearance();
    o.direction = Qt::LeftToRight;  // the slider turns itself for right to left, as upsideDown says
    return o;
}

QRectF sliderPart(const QSlider* slider, const QStyleOptionSlider& o, QStyle::SubControl part) {
    return QRectF(slider->style()->subControlRect(QStyle::CC_Slider, &o, part, slider));
}

// A slider is hit on its handle or its track: at least 24 px across the track, the slider and its handle alike.
bool smallSlider(const Placed& p, std::vector<Finding>& out) {
    auto* slider = qobject_cast<QSlider*>(p.widget);
    if (!slider) return false;
    const bool along = slider->orientation() == Qt::Horizontal;
    const QRectF handle = sliderPart(slider, sliderOption(slider), QStyle::SC_SliderHandle);
    const double across = std::min(along ? slider->height() : slider->width(), int(along ? handle.height() : handle.width()));
    if (across < kLeastControl)
        out.push_back(finding(check::small, slider, slider->toolTip(),
                              QStringLiteral("a slider %1x%2 px, its handle %3x%4 px").arg(slider->width()).arg(slider->height())
                                  .arg(std::lround(handle.width())).arg(std::lround(handle.height()))));
    return true;
}

// Buttons and fields a finger or pointer can hit: at least 24 px either way. A frameless text field is the editor
// inside a field the kit draws around it: that field is what is hit.
void checkSmall(const Placed& p, std::vector<Finding>& out) {
    if (smallSlider(p, out)) return;
    QWidget* w = p.widget;
    if (auto* editor = qobject_cast<QLineEdit*>(w); editor && !editor->hasFrame() && w->parentWidget()) w = w->parentWidget();
    const bool field = w != p.widget || (qobject_cast<QLineEdit*>(w) && !insideField(w->parentWidget())) ||
                       qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
    const bool button = qobject_cast<QAbstractButton*>(w) && !insideField(w) && !partOfQtControl(w);
    if (!field && !button) return;
    if (w->width() >= kLeastControl && w->height() >= kLeastControl) return;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text().isEmpty() ? b->toolTip() : b->text();
    out.push_back(finding(check::small, w, text, QStringLiteral("%1x%2 px").arg(w->width()).arg(w->height())));
}

// A scroll bar of the platform's own kind (a grey groove with arrows, always shown): the kit's are thin bars over the
// content that show while it scrolls, and a page either has those or none.
void checkScrollBar(const Placed& p, std::vector<Finding>& out) {
    const auto* bar = qobject_cast<const QScrollBar*>(p.widget);
    if (!bar || bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar)) return;
    out.push_back(finding(check::scrollBar, bar, {},
                          QStringLiteral("a classic %1 bar at %2").arg(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal", rectText(p.visible))));
}

double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int channelDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The pixels of a ring just around a text's box, within what shows of its widget; empty where too little shows.
std::vector<QRgb> ringAround(const QImage& image, const QRectF& box, const QRectF& visible) {
    const QRect ring = box.adjusted(-3, -2, 3, 2).toAlignedRect() & visible.toAlignedRect() & image.rect();
    if (ring.width() < 4 || ring.height() < 4) return {};
    std::vector<QRgb> pixels;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        pixels.push_back(image.pixel(x, ring.top()));
        pixels.push_back(image.pixel(x, ring.bottom()));
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        pixels.push_back(image.pixel(ring.left(), y));
        pixels.push_back(image.pixel(ring.right(), y));
    }
    return pixels;
}

// The colour behind a text: the pixels of a ring just around its box, when most of them are one colour (a text on a
// photo or a gradient has no one colour behind it; see gradientAround).
std::optional<QColor> backgroundAround(const QImage& image, const QRectF& box, const QRectF& visible) {
    const std::vector<QRgb> ring = ringAround(image, box, visible);
    if (ring.empty()) return std::nullopt;
    // Near colours together (the edge of a rounded box is a shade off its fill); the colour of a group is the mean of
    // its pixels, not the group's rounded key.
    struct Group {
        int count = 0;
        int red = 0, green = 0, blue = 0;
    };
    QHash<QRgb, Group> counts;
    for (const QRgb px : ring) {
        Group& group = counts[px & 0xF8F8F8u];
        ++group.count;
        group.red += qRed(px), group.green += qGreen(px), group.blue += qBlue(px);
    }
    const int total = int(ring.size());
    Group mode;
    for (const Group& group : std::as_const(counts))
        if (group.count > mode.count) mode = group;
    if (mode.count * 10 < total * 6) return std::nullopt;
    const auto mean = [&](int sum) { return int(std::lround(double(sum) / mode.count)); };
    return QColor(mean(mode.red), mean(mode.green), mean(mode.blue));
}

// How far apart the colours of a smooth gradient around a text may lie; a picture's edges lie farther.
constexpr int kSmoothSpread = 40;

// The colours behind a text on a smooth gradient (a glow, a spot of light behind a line), where no one colour is:
// the darkest and the lightest of the ring around its box, a tenth of the ring in from either end (past the ink of a
// line close by), when they lie near each other. None on a picture.
std::optional<std::pair<QColor, QColor>> gradientAround(const QImage& image, const QRectF& box, const QRectF& visible) {
    const std::vector<QRgb> ring = ringAround(image, box, visible);
    if (ring.size() < 20) return std::nullopt;
    // By their grey (how light each looks), a tenth in from either end.
    std::vector<std::pair<int, QRgb>> byGrey;
    byGrey.reserve(ring.size());
    for (const QRgb px : ring) byGrey.emplace_back(qGray(px), px);
    const size_t tenth = ring.size() / 10;
    std::nth_element(byGrey.begin(), byGrey.begin() + tenth, byGrey.end());
    const QColor darkest = QColor::fromRgb(byGrey[tenth].second);
    std::nth_element(byGrey.begin(), byGrey.end() - 1 - tenth, byGrey.end());
    const QColor lightest = QColor::fromRgb(byGrey[byGrey.size() - 1 - tenth].second);
    if (channelDistance(darkest, lightest) > kSmoothSpread) return std::nullopt;
    return std::pair{darkest, lightest};
}

// A text on a widget that fills its whole box with a colour of its own palette (Qt's fill, which a scroll area turns on for the
// widget it holds) or with a fixed colour of a style sheet. The kit's pages let the backdrop and their panels show
// through: such a box stands out as a block of the page colour, in one scheme if not in both. A fill of the colour
// its parent shows around it does not stand out, and is left alone.
void checkBox(const Placed& p, const QImage& image, std::vector<Finding>& out) {
    const QWidget* w = p.widget;
    if (w->isWindow() || insideField(w) || partOfQtControl(w)) return;
    // A text on a box: a page's sheet of its own colour holds no text itself and is a matter of the page's design.
    if (std::none_of(p.marks.begin(), p.marks.end(), [](const PaintedMark& m) { return m.kind == PaintedMark::Kind::text; })) return;
    static const QRegularExpression fixedFill(QStringLiteral(R"(background(?:-color)?\s*:\s*(#[0-9a-f]{3,8}|rgba?\([^)]*\)|white|black)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString how;
    QColor fill;
    if (const QRegularExpressionMatch fixed = fixedFill.match(w->styleSheet()); fixed.hasMatch()) {
        how = QStringLiteral("a style sheet's fixed %1").arg(fixed.captured(1));
        fill = QColor(fixed.captured(1));
        if (fill.isValid() && fill.alpha() < 255) return;  // a tint over what is behind it, not a box of its own
    } else if (w->autoFillBackground()) {
        const QBrush brush = w->palette().brush(w->backgroundRole());
        if (brush.style() == Qt::NoBrush || brush.color().alpha() < 255) return;
        how = QStringLiteral("the palette's %1").arg(brush.color().name());
        fill = brush.color();
    } else {
        return;
    }
    // What lies just around it, inside the nearest widget around it that is larger than it (a scroll area's widget
    // fills its viewport: the ring is read inside the area's own parent).
    const auto shownIn = [w](const QWidget* a) {
        QRectF shown(a->mapTo(w->window(), QPoint(0, 0)), QSizeF(a->size()));
        for (const QWidget* b = a; !b->isWindow() && b->parentWidget(); b = b->parentWidget())
            shown &= QRectF(b->parentWidget()->mapTo(w->window(), QPoint(0, 0)), QSizeF(b->parentWidget()->size()));
        return shown;
    };
    QRectF around = shownIn(w->window());
    for (const QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        const QRectF shown = shownIn(a);
        if (shown.width() >= p.visible.width() + 6 || shown.height() >= p.visible.height() + 6) {
            around = shown;
            break;
        }
    }
    // Around it the backdrop's gradient or a picture (no one colour) shows a flat box as plainly as another colour does.
    const QRectF outside = p.visible.adjusted(-2, -1, 2, 1);
    const QRectF ring = outside.adjusted(-3, -2, 3, 2) & around;
    if (ring.width() <= p.visible.width() + 2 && ring.height() <= p.visible.height() + 2) return;  // nothing shows beside it
    const std::optional<QColor> behind = backgroundAround(image, outside, around);
    if (fill.isValid() && behind && channelDistance(*behind, fill) <= 6) return;
    QString text;
    for (const PaintedMark& mark : p.marks)
        if (mark.kind == PaintedMark::Kind::text) text += (text.isEmpty() ? "" : " ") + mark.text;
    out.push_back(finding(check::box, w, text, QStringLiteral("fills %1 with %2").arg(rectText(p.visible), how)));
}

// Whether a text shows where it was recorded: a pixel of its box near its ink. A text under a widget stacked over it
// (a snack) has none, and the colour around it is then the cover's, not its background. Ink too near its background to
// tell from it is taken as shown.
bool inkShows(const QImage& image, const QRectF& box, const QColor& ink, const QColor& back) {
    const int apart = channelDistance(ink, back);
    if (apart < 48) return true;
    const QRect inside = box.toAlignedRect() & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (channelDistance(QColor::fromRgb(image.pixel(x, y)), ink) * 3 <= apart) return true;
    return false;
}

// Whether `above` is painted after `below`, so over it where they meet: a widget's children after it, and of two
// siblings the later one (a raised widget is the last), for the widgets around them as for themselves.
bool paintedOver(const QWidget* above, const QWidget* below) {
    if (above == below || above->isAncestorOf(below)) return false;
    if (below->isAncestorOf(above)) return true;
    const QWidget* a = above;
    while (!a->parentWidget()->isAncestorOf(below)) a = a->parentWidget();
    const QWidget* b = below;
    while (b->parentWidget() != a->parentWidget()) b = b->parentWidget();
    const QObjectList& order = a->parentWidget()->children();
    return order.indexOf(a) > order.indexOf(b);
}

// What the widgets painted over others (a snack, a floating bar) hide of them: a text that one of them covers is read
// on that widget's colour in the grabbed window, which is not the text's background.
class Overlays {
public:
    explicit Overlays(const std::vector<Placed>& placed) : placed_(placed) {}

    // Whether a third or more of `box` (of `owner`'s text) is under what another widget paints over it.
    bool hide(const Placed& owner, const QRectF& box) {
        const QRect area = box.toAlignedRect();
        if (area.isEmpty()) return false;
        for (const Placed& other : placed_) {
            const QRect shared = (other.visible & QRectF(area)).toAlignedRect() & area;
            if (shared.isEmpty() || !paintedOver(other.widget, owner.widget)) continue;
            const QImage& paint = paintOf(other.widget);
            const QPoint origin = other.geometry.topLeft().toPoint();
            int covered = 0;
            for (int y = shared.top(); y <= shared.bottom(); ++y)
                for (int x = shared.left(); x <= shared.right(); ++x)
                    if (paint.valid(x - origin.x(), y - origin.y()) && qAlpha(paint.pixel(x - origin.x(), y - origin.y())) > 127) ++covered;
            if (covered * 3 >= area.width() * area.height()) return true;
        }
        return false;
    }

private:
    // The widget's own paint and its children's, on nothing.
    const QImage& paintOf(QWidget* widget) {
        auto it = paint_.find(widget);
        if (it != paint_.end()) return *it;
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // A masked widget renders its mask's part, placed at the offset given: placed where it shows.
        const QRegion shown = widget->mask().isEmpty() ? QRegion(widget->rect()) : widget->mask() & widget->rect();
        widget->render(&image, shown.boundingRect().topLeft(), shown, QWidget::DrawChildren);
        return *paint_.insert(widget, image);
    }

    const std::vector<Placed>& placed_;
    QHash<QWidget*, QImage> paint_;
};

void checkContrast(const Placed& p, const QImage& image, Overlays& overlays, std::vector<Finding>& out) {
    if (!p.widget->isEnabled()) return;  // a control that cannot be used now is not held to it
    auto* field = qobject_cast<QLineEdit*>(p.widget);
    if (field && field->text().isEmpty()) return;  // the placeholder stands in for text to come
    if (field && field->hasSelectedText()) return;  // selected text is on the selection's colour, inside its box
    for (const PaintedMark& mark : p.marks) {
        if (mark.kind != PaintedMark::Kind::text || mark.isGlyph()) continue;
        const QRectF shown = mark.rect & mark.room & p.visible;
        if (shown.width() < 4 || shown.height() < 4) continue;
        // One colour behind it, or on a smooth gradient its darkest and lightest: the text reads on each.
        std::vector<QColor> backs;
        if (const std::optional<QColor> one = backgroundAround(image, mark.rect, p.visible)) backs = {*one};
        else if (const auto ends = gradientAround(image, mark.rect, p.visible)) backs = {ends->first, ends->second};
        const double alpha = mark.pen.alphaF() * mark.opacity;
        std::optional<std::tuple<double, QColor, QColor>> faintest;
        for (const QColor& back : backs) {
            QColor ink;
            ink.setRgbF(mark.pen.redF() * alpha + back.redF() * (1 - alpha), mark.pen.greenF() * alpha + back.greenF() * (1 - alpha),
                        mark.pen.blueF() * alpha + back.blueF() * (1 - alpha));
            const double ratio = contrastRatio(ink, back);
            if (!faintest || ratio < std::get<0>(*faintest)) faintest = {ratio, ink, back};
        }
        if (!faintest) continue;
        const auto& [ratio, ink, back] = *faintest;
        if (!inkShows(image, shown, ink, back)) continue;
        const double least = mark.large() ? 3.0 : 4.5;
        if (ratio < least && !overlays.hide(p, shown))
            out.push_back(finding(check::contrast, p.widget, mark.text,
                                  QStringLiteral("%1:1 (at least %2:1), %3 on %4%5").arg(ratio, 0, 'f', 2).arg(least).arg(ink.name(), back.name(),
                                                                                             backs.size() > 1 ? QStringLiteral(" (a gradient)") : QString())));
    }
}

// A slider's track against the pixels around it, read from the grab: each colour that makes up a fifth or more of
// the track's middle line beside the handle (the unfilled part, the filled part) reads at 3:1 at least.
void checkTrack(const Placed& p, const QImage& image, Overlays& overlays, std::vector<Finding>& out) {
    auto* slider = qobject_cast<QSlider*>(p.widget);
    if (!slider || !slider->isEnabled()) return;
    const QStyleOptionSlider o = sliderOption(slider);
    const QPointF at = p.geometry.topLeft();
    const QRectF groove = sliderPart(slider, o, QStyle::SC_SliderGroove).translated(at) & p.visible;
    const QRectF handle = sliderPart(slider, o, QStyle::SC_SliderHandle).translated(at).adjusted(-2, -2, 2, 2);
    if (groove.width() < 1 || groove.height() < 1 || groove.width() + groove.height() < 24) return;
    const std::optional<QColor> ground = backgroundAround(image, groove, p.visible);
    if (!ground) return;
    const bool along = o.orientation == Qt::Horizontal;
    const QPoint middle = groove.center().toPoint();
    // Near colours together, each group's colour the mean of its pixels (as for a text's background).
    struct Group {
        int count = 0;
        int red = 0, green = 0, blue = 0;
    };
    QHash<QRgb, Group> groups;
    int total = 0;
    const int from = int(along ? groove.left() : groove.top()), to = int(along ? groove.right() : groove.bottom());
    for (int i = from; i <= to; ++i) {
        const QPoint px = along ? QPoint(i, middle.y()) : QPoint(middle.x(), i);
        if (handle.contains(px) || !image.valid(px)) continue;
        const QRgb rgb = image.pixel(px);
        Group& group = groups[rgb & 0xF8F8F8u];
        ++group.count;
        group.red += qRed(rgb), group.green += qGreen(rgb), group.blue += qBlue(rgb);
        ++total;
    }
    std::optional<std::pair<double, QColor>> faintest;
    for (const Group& group : std::as_const(groups)) {
        if (group.count * 5 < total) continue;
        const auto mean = [&](int sum) { return int(std::lround(double(sum) / group.count)); };
        const QColor shown(mean(group.red), mean(group.green), mean(group.blue));
        const double ratio = contrastRatio(shown, *ground);
        if (!faintest || ratio < faintest->first) faintest = {ratio, shown};
    }
    if (!faintest || faintest->first >= 3.0 || overlays.hide(p, groove)) return;
    out.push_back(finding(check::track, slider, slider->toolTip(),
                          QStringLiteral("%1:1 (at least 3:1), track %2 on %3").arg(faintest->first, 0, 'f', 2).arg(faintest->second.name(), ground->name())));
}

bool leftOver(const QString& raw, const LanguageLeftovers& leftovers) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return false;
    if (leftovers.previousOnly.contains(text)) return !(leftovers.servedWhole && leftovers.servedWhole(text));
    if (!leftovers.english || !test::holdsChinese(text)) return false;
    return !(leftovers.fromServer && leftovers.fromServer(text));
}

void checkLanguage(const Placed& p, const LanguageLeftovers& leftovers, std::vector<Finding>& out) {
    QStringList texts;
    for (const PaintedMark& mark : p.marks)
        if (mark.kind == PaintedMark::Kind::text && !mark.isGlyph()) texts << mark.text;
    if (!p.widget->toolTip().isEmpty()) texts << p.widget->toolTip();
    if (auto* field = qobject_cast<QLineEdit*>(p.widget); field && field->text().isEmpty()) texts << field->placeholderText();
    texts.removeDuplicates();
    for (const QString& text : texts)
        if (leftOver(text, leftovers)) out.push_back(finding(check::language, p.widget, text, QStringLiteral("still in the language before")));
}

// Widgets that paint all of themselves over a large part of the window (a page pushed over the window, a detail over
// its list): what lies wholly under one of them is not shown.
class Covers {
public:
    explicit Covers(QWidget* top) : top_(top) {
        const QSize window = top->size();
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != top) continue;
            if (!w->testAttribute(Qt::WA_OpaquePaintEvent) && !w->autoFillBackground()) continue;
            if (w->width() * 2 < window.width() || w->height() * 2 < window.height()) continue;
            covers_.push_back({w, QRect(w->mapTo(top, QPoint(0, 0)), w->size())});
        }
    }

    bool hide(const QWidget* widget) const {
        if (covers_.empty() || widget == top_) return false;
        const QRect area(widget->mapTo(top_, QPoint(0, 0)), widget->size());
        for (const auto& [cover, rect] : covers_)
            if (!covers(cover, widget) && rect.contains(area & top_->rect()) && paintedOver(cover, widget)) return true;
        return false;
    }

private:
    QWidget* top_;
    std::vector<std::pair<QWidget*, QRect>> covers_;
};

}  // namespace

bool hiddenUnderCover(const QWidget* widget, QWidget* top) { return Covers(top).hide(widget); }

QString widgetPath(const QWidget* widget) {
    const auto name = [](const QWidget* w) {
        QString n = QString::fromLatin1(w->metaObject()->className());
        n = n.mid(n.lastIndexOf(u':') + 1);
        return w->objectName().isEmpty() ? n : n + u'#' + w->objectName();
    };
    QStringList path{name(widget)};
    int named = 0;
    for (const QWidget* w = widget->parentWidget(); w && named < 3; w = w->parentWidget()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        path.prepend(name(w));
        ++named;
    }
    return path.join(QStringLiteral(" > "));
}

std::vector<Finding> auditWindow(QWidget* top, const LanguageLeftovers* leftovers, const QWidget* only) {
    std::vector<Placed> placed;
    QList<QWidget*> widgets{top};
    widgets += top->findChildren<QWidget*>();
    const Covers underCover(top);
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != top || underCover.hide(w) || (only && !covers(only, w))) continue;
        // A panel's shadow is drawn by a layer of its own, around the panel and in pieces: no content.
        if (dynamic_cast<ui::NasShadowLayer*>(w)) continue;
        Placed p = place(w, top);
        if (p.visible.isEmpty()) continue;
        placed.push_back(std::move(p));
    }
    // The pixels on screen, as the window system has them (a render of the window would miss what is drawn straight
    // onto its backing store); a render where the platform cannot grab.
    // Painted now, so that the grab holds what was last laid out and not the paint before it (a snack just shown,
    // a row just filled in).
    top->repaint();
    QImage image;
    if (QScreen* screen = top->screen()) image = screen->grabWindow(top->winId()).toImage();
    if (image.size() != top->size()) image = top->grab().toImage();
    const QRectF window(QPointF(0, 0), QSizeF(top->size()));
    std::vector<Finding> out;
    Overlays overlays(placed);
    for (const Placed& p : placed) {
        checkOutside(p, window, out);
        checkCut(p, out);
        checkLabelDrawsPart(p, out);
        checkEllipsis(p, out);
        checkButtonEllipsis(p, out);
        checkCrowded(p, out);
        checkSmall(p, out);
        checkBox(p, image, out);
        checkScrollBar(p, out);
        checkContrast(p, image, overlays, out);
        checkTrack(p, image, overlays, out);
        if (leftovers) checkLanguage(p, *leftovers, out);
    }
    checkOverlap(placed, out);
    checkWider(placed, window, out);
    return out;
}

namespace {

QString wordsOf(const std::vector<PaintedMark>& marks) {
    QStringList words;
    for (const PaintedMark& mark : marks)
        if (mark.kind == PaintedMark::Kind::text && !mark.isGlyph()) words << mark.text.trimmed();
    return words.join(u' ');
}

}  // namespace

ShownWords shownWords(QWidget* top) {
    ShownWords shown;
    QList<QWidget*> widgets{top};
    widgets += top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != top->window()) continue;
        const QString words = wordsOf(paintedMarks(w));
        if (!words.isEmpty()) shown.insert(w, words);
    }
    return shown;
}

std::vector<Finding> auditBroughtInView(QWidget* top, const ShownWords& before) {
    std::vector<Finding> out;
    const ShownWords now = shownWords(top);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (before.value(it.key()) == it.value()) continue;
        auto* widget = const_cast<QWidget*>(it.key());
        const Placed p = place(widget, top);
        // Up to a pixel off at an edge is the rounding of a layout, not a part scrolled away.
        const QRectF shown = p.visible.isEmpty() ? QRectF() : p.visible.adjusted(-1, -1, 1, 1);
        if (shown.contains(p.geometry)) continue;
        out.push_back(finding(check::outOfView, widget, it.value(),
                              QStringLiteral("at %1, %2 in view: scroll to see it").arg(rectText(p.geometry), p.visible.isEmpty() ? QStringLiteral("nothing") : rectText(p.visible))));
    }
    return out;
}

std::vector<Finding> auditDialogPlace(QWidget* dialog, QWidget* window) {
    std::vector<Finding> out;
    const QRect frame = dialog->frameGeometry();
    if (QScreen* screen = dialog->screen(); screen && !screen->availableGeometry().contains(frame))
        out.push_back(finding(check::outside, dialog, dialog->windowTitle(),
                              QStringLiteral("at %1, the screen is %2").arg(rectText(frame), rectText(screen->availableGeometry()))));
    if (window && (dialog->width() > window->width() || dialog->height() > window->height()))
        out.push_back(finding(check::outside, dialog, dialog->windowTitle(),
                              QStringLiteral("%1x%2 over a %3x%4 window").arg(dialog->width()).arg(dialog->height()).arg(window->width()).arg(window->height())));
    // It belongs over its window: a dialog hanging past the window's edge sits over other programs, or off a smaller
    // screen than this one.
    else if (window && !window->frameGeometry().adjusted(-1, -1, 1, 1).contains(frame))
        out.push_back(finding(check::outside, dialog, dialog->windowTitle(),
                              QStringLiteral("at %1, past its window at %2").arg(rectText(frame), rectText(window->frameGeometry()))));
    return out;
}

namespace {

QAbstractButton* answerOf(QWidget* dialog) {
    if (auto* frame = qobject_cast<ui::NasDialogFrame*>(dialog)) return frame->defaultButton();
    if (auto* question = qobject_cast<ui::NasConfirmDialog*>(dialog)) return question->confirmButton();
    QAbstractButton* last = nullptr;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog) && button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)) last = button;
    return last;
}

}  // namespace

namespace {

// Why `control` (in `top`) shows no ring around `shown` (the control itself, or what draws its field) when Tab reaches
// it, or empty where it does. The focus goes back where it was.
std::string ringFaultOf(QWidget* top, QWidget* control, QWidget* shown = nullptr) {
    constexpr int kAround = 4;
    if (!shown) shown = control;
    const QRect box(shown->mapTo(top, QPoint()), shown->size());
    const QRect area = box.adjusted(-kAround, -kAround, kAround, kAround) & top->rect();
    const QPointer<QWidget> before = QApplication::focusWidget();
    if (control->hasFocus()) control->clearFocus();
    const QImage unfocused = top->grab(area).toImage();
    // As a press of Tab does: the window takes note that the focus moves by the keyboard.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::TabFocusReason);
    const bool focused = control->hasFocus();
    const QImage ringed = focused ? top->grab(area).toImage() : QImage();
    if (before && before != control) {
        before->setFocus(Qt::ActiveWindowFocusReason);
    } else if (!before) {
        control->clearFocus();
    }
    if (!focused) return {};
    return test::focusRingFault(unfocused, ringed, box.translated(-area.topLeft()), kAround);
}

}  // namespace

std::vector<Finding> auditFocusRing(QWidget* dialog) {
    QAbstractButton* answer = dialog ? answerOf(dialog) : nullptr;
    if (!answer || !answer->isVisible() || !answer->isEnabled() || !(answer->focusPolicy() & Qt::TabFocus)) return {};
    // One scrolled partly out of its list shows only part of its ring: read where it is shown whole.
    if (answer->visibleRegion() != QRegion(answer->rect())) return {};
    const std::string fault = ringFaultOf(dialog, answer);
    if (fault.empty()) return {};
    return {finding(check::focusRing, answer, answer->text(), QString::fromStdString(fault))};
}

std::vector<Finding> auditTabStops(QWidget* window, QWidget* page) {
    std::vector<Finding> out;
    // Focus goes only to a window that is active, as the window a user types into is.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    QSet<QString> kinds;
    // The stops Tab reaches on the page, in its order: one of each kind is read (the rows of a list are alike).
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisible() || w->window() != window) continue;
        if (!page->isAncestorOf(w) || w->focusProxy() || hiddenUnderCover(w, window)) continue;
        if (w->visibleRegion() != QRegion(w->rect())) continue;  // scrolled partly out: its ring shows only in part
        const QString kind = QString::fromLatin1(w->metaObject()->className()) + u'#' + w->objectName();
        if (kinds.contains(kind)) continue;
        kinds.insert(kind);
        // A field without a frame of its own is drawn by the widget around it (a search field's box): its ring is there.
        auto* field = qobject_cast<QLineEdit*>(w);
        QWidget* shown = field && !field->hasFrame() && field->parentWidget() ? field->parentWidget() : w;
        const std::string fault = ringFaultOf(window, w, shown);
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!fault.empty()) out.push_back(finding(check::focusRing, w, button ? button->text() : w->accessibleName(), QString::fromStdString(fault)));
    }
    return out;
}

}  // namespace nas::sweep
