#include "nas_ui/feedback/nas_snack.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/elided_lines.h"
#include "nas_ui/paint/hover_animation.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/widget_scope.h"
#include "nas_ui/theme/color_scheme.h"
#include "nas_ui/theme/style_scope.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

namespace nas::ui {

namespace {
constexpr char kSnackHostProperty[] = "nasSnackHost";
constexpr char kKeepAboveProperty[] = "nasSnackKeepsAbove";
constexpr int kSnackHeight = 48;  // one line of text; a longer text wraps and the snack grows
constexpr int kSnackMaxLines = 4;
constexpr int kSnackPadding = 16;      // from the snack's sides to its text
constexpr int kSnackLinePadding = 12;  // above and below the lines of a wrapped text
constexpr int kSnackTextPixels = 14;
constexpr int kSnackIconRoom = 28;  // the icon before the text and its gap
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
        place();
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
    if (current_ && current_->options.error) return nasDangerFill();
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
    // Without a snack the host is hidden and covers nothing: what it covers is worked out when a snack comes (so that
    // a window shows its first frame without loading the snack's font for it).
    if (!current_) return;
    // The host covers the window only where a snack is drawn: a frame of its fade repaints that much of the window,
    // not all of it, and the rest of the window is never under the host.
    const QRectF drawn = snackRect().adjusted(0, 0, 0, kSnackRise) + shadowMargins(kSnackShadow);
    setMask(QRegion(drawn.toAlignedRect().adjusted(-1, -1, 1, 1)));
}

QFont NasSnackHost::textFont() const {
    QFont font = this->font();
    font.setPixelSize(kSnackTextPixels);
    return font;
}

double NasSnackHost::snackWidth() const {
    const double across = footBars_.isEmpty() ? this->width() : footBars_.width();
    return std::min<double>(kSnackMaxWidth, across - 2 * kSnackMargin);
}

QStringList NasSnackHost::shownLines() const {
    if (!current_) return {};
    const bool withIcon = current_->options.icon || current_->options.error;
    const int textWidth = int(snackWidth()) - 2 * kSnackPadding - (withIcon ? kSnackIconRoom : 0);
    return elidedLines(current_->text(), textFont(), std::max(textWidth, 1), kSnackMaxLines);
}

QRectF NasSnackHost::snackRect() const {
    // Over a page's own foot bars, the snack stands above them over that page, clear of the columns beside it.
    const double left = footBars_.isEmpty() ? 0 : footBars_.left();
    const double across = footBars_.isEmpty() ? this->width() : footBars_.width();
    const double inset = footBars_.isEmpty() ? 0 : height() - footBars_.top();
    const double width = snackWidth();
    // A text too long for one line wraps, and the snack grows upwards to show it whole.
    const int lines = std::max<int>(1, int(shownLines().size()));
    const double tall = std::max<double>(kSnackHeight, lines * QFontMetrics(textFont()).lineSpacing() + 2 * kSnackLinePadding);
    return {left + (across - width) / 2, height() - inset - kSnackMargin - tall, width, tall};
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
    QRectF textArea = box.adjusted(kSnackPadding, 0, -kSnackPadding, 0);
    const QColor textColor = current_->options.error ? QColor(Qt::white) : theme.colors.snackForeground();
    if (current_->options.icon || current_->options.error) {
        const NasIcon glyph = current_->options.error ? NasIcon::errorOutline : NasIcon::checkCircle;
        // In the text's colour: the snack's ground is dark in one scheme and near white in the other.
        paintIcon(painter, glyph, QRectF(textArea.left(), box.center().y() - 10, 20, 20), textColor);
        textArea.setLeft(textArea.left() + kSnackIconRoom);
    }
    painter.setFont(textFont());
    painter.setPen(textColor);
    const QStringList lines = shownLines();
    const double lineHeight = QFontMetrics(textFont()).lineSpacing();
    double top = box.center().y() - lines.size() * lineHeight / 2;
    for (const QString& line : lines) {
        painter.drawText(QRectF(textArea.left(), top, textArea.width(), lineHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, line);
        top += lineHeight;
    }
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
