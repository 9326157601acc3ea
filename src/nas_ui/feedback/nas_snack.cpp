#include "nas_ui/feedback/nas_snack.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/hover_animation.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/widget_scope.h"
#include "nas_ui/theme/style_scope.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

namespace nas::ui {

namespace {
constexpr char kSnackHostProperty[] = "nasSnackHost";
constexpr char kKeepAboveProperty[] = "nasSnackKeepsAbove";
constexpr int kSnackHeight = 48;
constexpr int kSnackLines = 3;        // a longer failure wraps onto up to this many lines instead of being cut
constexpr int kSnackTextPadding = 13;  // above and below the lines of a wrapped text
constexpr int kSnackMargin = 16;
constexpr int kSnackMaxWidth = 560;
constexpr double kSnackRise = 12;  // the snack slides up this far as it fades in
const std::vector<NasShadow> kSnackShadow = {{QColor(0, 0, 0, 60), {0, 4}, 12}};

// Places the snack of a foot bar's window again when the bar comes, goes or moves.
class FootBarWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (auto* host = NasSnackHost::of(static_cast<QWidget*>(watched)); host && host->isShowing())
                QMetaObject::invokeMethod(host, [host = QPointer<NasSnackHost>(host)] {
                    if (host) host->footBarsChanged();
                }, Qt::QueuedConnection);
            break;
        default: break;
        }
        return false;
    }
};
}  // namespace

NasSnackHost::NasSnackHost(QWidget* window) : QWidget(window), fade_(new NasTween(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    attachScope(window, kSnackHostProperty, this);
    window->installEventFilter(this);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        current_.reset();
        showNext();
    });
    // The snack on show reads its text again in the new language (a plain text stays as it is).
    onLanguageChange(this, [this] {
        if (!current_) return;
        place();  // the new words may take more or fewer lines
        update();
    });
    place();
    hide();
}

NasSnackHost* NasSnackHost::install(QWidget* window) {
    if (auto* existing = attachedScope<NasSnackHost>(window, kSnackHostProperty)) return existing;
    return new NasSnackHost(window);
}

void NasSnackHost::keepAbove(QWidget* bar) {
    bar->setProperty(kKeepAboveProperty, true);
    bar->installEventFilter(new FootBarWatch(bar));
}

NasSnackHost* NasSnackHost::of(const QWidget* widget) { return nearestScope<NasSnackHost>(widget, kSnackHostProperty); }

void NasSnackHost::enqueue(const QString& text, const NasSnackOptions& options) {
    enqueue([text] { return text; }, options);
}

void NasSnackHost::enqueue(TextSource text, const NasSnackOptions& options) {
    queue_.push_back({std::move(text), options});
    if (!current_) showNext();
}

void NasSnackHost::dismissCurrent() {
    if (!current_) return;
    hideTimer_.stop();
    current_.reset();
    showNext();
}

std::chrono::milliseconds NasSnackHost::currentDuration() const {
    if (!current_) return std::chrono::milliseconds(0);
    return current_->options.duration.value_or(kDefaultDuration);
}

bool NasSnackHost::fadedIn() const { return current_ && fade_->value() >= 1.0; }

QColor NasSnackHost::currentBackground() const {
    if (current_ && current_->options.error) return argb(0xFFEF4444);
    return nasTheme(this).colors.snackBackground();
}

void NasSnackHost::showNext() {
    if (queue_.empty()) {
        hide();
        return;
    }
    current_ = queue_.front();
    queue_.pop_front();
    hideTimer_.start(currentDuration());
    fade_->jumpTo(0);
    fade_->setTarget(1);
    place();
    show();
    raise();
    update();
}

bool NasSnackHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // A page laid over the window later (a full-window route, a viewer) raises itself once it is built: stay above it.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this)
        QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void NasSnackHost::footBarsChanged() {
    if (footBars() == footBars_) return;
    place();
    update();
}

QRect NasSnackHost::footBars() const {
    QWidget* window = parentWidget();
    if (!window) return {};
    QRect bars;
    for (QWidget* bar : window->findChildren<QWidget*>()) {
        if (!bar->property(kKeepAboveProperty).toBool() || !bar->isVisible()) continue;
        const QRect at(bar->mapTo(window, QPoint(0, 0)), bar->size());
        // Only a bar that reaches down into the snack's place at the foot (also one a frame's margin above the foot):
        // one inside a page higher up is not in the snack's way.
        if (at.bottom() >= window->height() - kSnackMargin - kSnackHeight && at.top() > 0) bars |= at;
    }
    return bars;
}

void NasSnackHost::place() {
    if (QWidget* window = parentWidget()) setGeometry(window->rect());
    footBars_ = footBars();
    // The host covers the window only where a snack is drawn: a frame of its fade repaints that much of the window,
    // not all of it, and the rest of the window is never under the host.
    const QRectF drawn = snackRect().adjusted(0, 0, 0, kSnackRise) + shadowMargins(kSnackShadow);
    setMask(QRegion(drawn.toAlignedRect().adjusted(-1, -1, 1, 1)));
}

QRectF NasSnackHost::snackRect() const {
    // Over a page's own foot bars, the snack stands above them over that page, clear of the columns beside it.
    const double left = footBars_.isEmpty() ? 0 : footBars_.left();
    const double across = footBars_.isEmpty() ? this->width() : footBars_.width();
    const double inset = footBars_.isEmpty() ? 0 : height() - footBars_.top();
    const double width = std::min<double>(kSnackMaxWidth, across - 2 * kSnackMargin);
    const double tall = std::max<double>(kSnackHeight, snackLines(width).size() * QFontMetrics(snackFont()).lineSpacing() + 2 * kSnackTextPadding);
    return {left + (across - width) / 2, double(height() - inset - kSnackMargin - tall), width, tall};
}

QFont NasSnackHost::snackFont() const {
    QFont font = this->font();
    font.setPixelSize(14);
    return font;
}

QRectF NasSnackHost::textAreaOf(const QRectF& box) const {
    QRectF area = box.adjusted(16, 0, -16, 0);
    if (current_ && (current_->options.icon || current_->options.error)) area.setLeft(area.left() + 28);
    return area;
}

QStringList NasSnackHost::snackLines(double boxWidth) const {
    if (!current_) return {};
    return elidedLines(current_->text(), snackFont(), int(textAreaOf(QRectF(0, 0, boxWidth, kSnackHeight)).width()), kSnackLines);
}

void NasSnackHost::paintEvent(QPaintEvent*) {
    if (!current_) return;
    const NasTheme& theme = nasTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(fade_->value());
    const QRectF box = snackRect().translated(0, kSnackRise * (1 - fade_->value()));
    paintShadows(painter, box, theme.snackRadius, kSnackShadow);
    paintRoundedBox(painter, box, theme.snackRadius, currentBackground(), Qt::transparent);
    const QRectF textArea = textAreaOf(box);
    const QColor textColor = current_->options.error ? QColor(Qt::white) : theme.colors.snackForeground();
    if (current_->options.icon || current_->options.error) {
        const NasIcon glyph = current_->options.error ? NasIcon::errorOutline : NasIcon::checkCircle;
        paintIcon(painter, glyph, QRectF(box.left() + 16, box.center().y() - 10, 20, 20), Qt::white);
    }
    painter.setFont(snackFont());
    painter.setPen(textColor);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, snackLines(box.width()).join(QLatin1Char('\n')));
}

void NasSnack::show(const QWidget* context, const QString& text, bool error) {
    showOn(NasSnackHost::of(context), text, {.error = error, .icon = false, .duration = std::nullopt});
}

void NasSnack::show(const QWidget* context, TextSource text, bool error) {
    showOn(NasSnackHost::of(context), std::move(text), {.error = error, .icon = false, .duration = std::nullopt});
}

void NasSnack::showOn(NasSnackHost* host, const QString& text, const NasSnackOptions& options) {
    if (host) host->enqueue(text, options);
}

void NasSnack::showOn(NasSnackHost* host, TextSource text, const NasSnackOptions& options) {
    if (host) host->enqueue(std::move(text), options);
}

}  // namespace nas::ui

#include "moc_nas_snack.cpp"
