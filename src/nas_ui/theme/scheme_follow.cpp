/*
 * Keeps colours that were copied into a style sheet or palette in step with the theme. A follower
 * object, owned by the widget, runs a callback once and remembers the colours then in force.
 * Widget events and the scope's signal make it compare again, and the callback reruns only when
 * the colours differ. The sheet, text colour and palette helpers are callbacks built on this.
 */
#include "nas_ui/theme/scheme_follow.h"

#include "nas_ui/theme/style_scope.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <array>

namespace nas::ui {

namespace {

// The colours a copy may have taken, as one comparable value.
std::array<QRgb, 9> fingerprintOf(const QWidget* widget) {
    const NasTheme& theme = nasTheme(widget);
    const NasColorScheme& c = theme.colors;
    // Eight colours plus the brightness as 0 or 1 make nine; a colour added here also needs a
    // larger size in the return type and in applied_.
    return {QRgb(c.brightness == NasBrightness::dark), c.primary.rgba(),  c.onSurface.rgba(),
            c.onSurfaceVariantOrOnSurface().rgba(),   c.surface.rgba(),  c.error.rgba(),
            c.surfaceContainerHighestOrSurface().rgba(), theme.dividerColor.rgba(), theme.scaffoldBackground.rgba()};
}

class SchemeFollower : public QObject {
public:
    SchemeFollower(QWidget* widget, std::function<void()> apply) : QObject(widget), widget_(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
        watchScope();
        reapply();
    }

    void replace(std::function<void()> apply) {
        // Runs even when the colours are unchanged, since the callback itself is new.
        apply_ = std::move(apply);
        reapply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_) return false;
        switch (event->type()) {
        case QEvent::ParentChange:
        // Either event can put the widget under another scope, so the scope is looked up before
        // the colours are compared.
        case QEvent::Show: watchScope(); [[fallthrough]];
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange: check(); break;
        default: break;
        }
        return false;
    }

private:
    // A widget with a style sheet of its own hears of no palette change when its window's theme changes: the
    // scope it is in tells instead.
    void watchScope() {
        NasStyleScope* scope = NasStyleScope::of(widget_);
        // Keeps the existing connection, so repeated Show events do not stack up several.
        if (scope == scope_) return;
        disconnect(scopeConnection_);
        scope_ = scope;
        if (scope) scopeConnection_ = connect(scope, &NasStyleScope::changed, this, [this] { check(); });
    }

    void check() {
        if (!applying_ && fingerprintOf(widget_) != applied_) reapply();
    }

    void reapply() {
        // Setting a palette or sheet in the callback can send a palette change back to this
        // filter; the flag stops that from starting another run.
        applying_ = true;
        applied_ = fingerprintOf(widget_);
        apply_();
        applying_ = false;
    }

    QWidget* widget_;
    std::function<void()> apply_;
    std::array<QRgb, 9> applied_{};
    bool applying_ = false;
    QPointer<NasStyleScope> scope_;
    QMetaObject::Connection scopeConnection_;
};

constexpr char kSheetFollower[] = "nasSchemeSheet";

}  // namespace

void followScheme(QWidget* widget, std::function<void()> apply) { new SchemeFollower(widget, std::move(apply)); }

void followSchemeSheet(QWidget* widget, std::function<QString(const NasTheme&)> sheet) {
    auto apply = [widget, sheet = std::move(sheet)] { widget->setStyleSheet(sheet(nasTheme(widget))); };
    // Only a follower with the sheet's name is reused; those for palette roles stay. The callback
    // is moved only on the path that returns, so it is intact below.
    for (QObject* child : widget->children())
        if (child->objectName() == QLatin1String(kSheetFollower))
            if (auto* follower = dynamic_cast<SchemeFollower*>(child)) return follower->replace(std::move(apply));
    auto* follower = new SchemeFollower(widget, std::move(apply));
    follower->setObjectName(QLatin1String(kSheetFollower));
}

void followTextColor(QWidget* widget, NasTextColor color, const QString& rest) {
    followSchemeSheet(widget, [widget, color = std::move(color), rest](const NasTheme&) {
        // The colour follows `rest` directly, so `rest` must end with its own semicolon: "margin:
        // 0;" gives "margin: 0;color: #ff12161b;".
        return rest + QStringLiteral("color: %1;").arg(color.resolve(widget).name(QColor::HexArgb));
    });
}

void followPaletteColor(QWidget* widget, QPalette::ColorRole role, std::function<QColor(const NasTheme&)> colour) {
    followScheme(widget, [widget, role, colour = std::move(colour)] {
        // Starts from the widget's current palette so that its other roles survive.
        QPalette palette = widget->palette();
        palette.setColor(role, colour(nasTheme(widget)));
        widget->setPalette(palette);
    });
}

}  // namespace nas::ui
