#include "features/music/shell/compat/ui/toast_util.h"

#include "features/music/shell/compat/ui/music_host_window.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace nas::music {
namespace {

std::chrono::milliseconds g_duration = ToastUtil::kDuration;
constexpr const char* kToastKeepsClear = "musicToastKeepsClear";
constexpr int kToastGap = 12;

// A band across the window whose bottom edge stands 96 pixels above the window's, or higher, above the control bars
// at the foot of the page on show (see keepClear); the message box is centred in it. It never takes the mouse.
class ToastBand : public QWidget {
public:
    ToastBand(QWidget* window, ui::TextSource message) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("musicToast"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        _label = new QLabel;
        ui::usePlainText(_label);
        _label->setObjectName(QStringLiteral("musicToastText"));
        _label->setWordWrap(true);
        _label->setAlignment(Qt::AlignCenter);
        _label->setContentsMargins(16, 10, 16, 10);
        QFont font = _label->font();
        font.setPixelSize(13);
        _label->setFont(font);
        QPalette palette = _label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        _label->setPalette(palette);
        row->addStretch(1);
        row->addWidget(_label);
        row->addStretch(1);
        window->installEventFilter(this);
        // Worded again in the new language when it changes while the toast shows.
        ui::showTranslated(this, std::move(message), [this](const QString& text) { setText(text); });
    }

    QString text() const { return _label->text(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.82 * 255)));
        painter.drawRoundedRect(QRectF(_label->geometry()), 8, 8);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void setText(const QString& message) {
        _label->setText(message);
        const int widest = std::max(120, parentWidget()->width() - 48);
        _label->setMaximumWidth(widest);
        // A wrapping label asks for little width: a short message keeps to one line.
        _label->setMinimumWidth(std::min(widest, QFontMetrics(_label->font()).horizontalAdvance(message) + 32 + 2));
        place();
    }

    void place() {
        QWidget* window = parentWidget();
        const int height = std::max(_label->sizeHint().height(), _label->heightForWidth(_label->maximumWidth()));
        int bottom = window->height() - 96;
        for (const QWidget* bar : window->findChildren<QWidget*>())
            if (bar->property(kToastKeepsClear).toBool() && bar->isVisible() && bar->height() > 0)
                bottom = std::min(bottom, bar->mapTo(window, QPoint(0, 0)).y() - kToastGap);
        setGeometry(0, std::max(kToastGap, bottom - height), window->width(), height);
        raise();
    }

    QLabel* _label;
};

struct Current {
    QPointer<QWidget> band;
    QTimer* timer = nullptr;
};

Current& current() {
    static Current c;
    return c;
}

void removeCurrent() {
    Current& c = current();
    if (c.timer) c.timer->stop();
    if (c.band) {
        c.band->hide();
        c.band->deleteLater();
    }
    c.band = nullptr;
}

}  // namespace

void ToastUtil::setDuration(std::chrono::milliseconds duration) { g_duration = duration; }

void ToastUtil::keepClear(QWidget* bar) { bar->setProperty(kToastKeepsClear, true); }

QWidget* ToastUtil::current() { return nas::music::current().band; }

void ToastUtil::show(const QString& message) { show(ui::verbatim(message)); }

void ToastUtil::show(ui::TextSource message) {
    QWidget* window = musicHostWindow();
    if (!window) return;
    removeCurrent();
    Current& c = nas::music::current();
    c.band = new ToastBand(window, std::move(message));
    c.band->show();
    if (!c.timer) {
        c.timer = new QTimer;  // lives for the run, like the kit
        c.timer->setSingleShot(true);
        QObject::connect(c.timer, &QTimer::timeout, [] { removeCurrent(); });
    }
    c.timer->start(g_duration);
}

}  // namespace nas::music
