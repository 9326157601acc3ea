#pragma once

#include "support/run_task.h"

#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace nas::ui::test {

// A shown window carrying a style scope, with a column to put the widget under test in.
struct StyledWindow {
    explicit StyledWindow(const QString& style = "aurora", NasBrightness brightness = NasBrightness::dark,
                          QSize size = {480, 360}, const QString& scheme = "shadBlue")
        : window(std::make_unique<QWidget>()) {
        const NasTheme theme = NasTheme::styled(brightness, std::nullopt, scheme, "windows11", style);
        NasStyleScope::install(window.get(), theme, nasStyleSpec(nasUiStyleFromId(style), brightness, theme.colors));
        column = new QVBoxLayout(window.get());
        window->resize(size);
    }

    template <class W>
    W* add(W* widget) {
        column->addWidget(widget);
        return widget;
    }

    void show() {
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    const NasTheme& theme() const { return nasTheme(window.get()); }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* column;
};

inline void hover(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent enter(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &enter);
}

inline void unhover(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

// Lets running 150 ms animations finish, for looks that are only looked at (a screenshot) or where nothing is meant to
// change: a check that an animation got somewhere waits for it instead (settledHover).
inline void settle() { QTest::qWait(220); }

// Waits until the hover look of `widget` has eased all the way to where its hover state points: on a busy machine an
// animation may take longer than it is written to.
inline bool settledHover(const NasHoverable* widget) {
    return nas::test::spinUntil([widget] { return widget->hoverProgress() == (widget->hovered() ? 1.0 : 0.0); });
}

}  // namespace nas::ui::test
