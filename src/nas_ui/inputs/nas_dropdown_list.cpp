/*
 * Colours the open lists of combo boxes from the theme around each box. An event filter on the
 * application watches for windows being shown, and when the window's parent is a combo box it has
 * that box's list styled. The same styling can be called directly, as it rewrites the palette from
 * scratch each time.
 */
#include "nas_ui/inputs/nas_dropdown_list.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace nas::ui {

namespace {

// Opens of plain drop-downs: their list is a window of its own whose parent is the box.
class DropdownListStyler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* list = qobject_cast<QWidget*>(watched);
            if (list && list->isWindow())
                if (auto* box = qobject_cast<QComboBox*>(list->parentWidget())) styleDropdownList(box);
        }
        // The event is looked at and not consumed, so the list still gets its own show event.
        return QObject::eventFilter(watched, event);
    }
};

QPointer<DropdownListStyler> gStyler;

}  // namespace

QPalette dropdownListPalette(const NasColorScheme& scheme, QPalette palette) {
    const QColor ground = scheme.surface;
    const QColor text = readableOn(scheme.onSurface, ground);
    // Flattened to the colour seen on the surface, since the row's text is chosen to read on that
    // colour.
    const QColor tint = compositeOver(withOpacity(scheme.primary, 0.22), ground);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        palette.setColor(role, ground);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Highlight, tint);
    palette.setColor(QPalette::HighlightedText, readableOn(scheme.onSurface, tint));
    // Set after the loops, because setColor without a group writes the disabled colours too.
    palette.setColor(QPalette::Disabled, QPalette::Text, readableOn(scheme.onSurfaceVariantOrOnSurface(), ground, 3.0));
    return palette;
}

void styleDropdownList(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const QPalette palette = dropdownListPalette(nasTheme(box).colors, view->palette());
    if (QWidget* list = view->parentWidget()) list->setPalette(palette);
    view->setPalette(palette);
    view->viewport()->setPalette(palette);
}

void installDropdownListStyle() {
    // A second call adds no second filter. The styler belongs to the application, and the pointer
    // clears itself when that goes.
    if (gStyler || !qApp) return;
    gStyler = new DropdownListStyler(qApp);
    qApp->installEventFilter(gStyler);
}

}  // namespace nas::ui
