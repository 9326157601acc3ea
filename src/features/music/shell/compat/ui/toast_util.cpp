/*
 * Shows one toast at a time over the host window and takes it away after a set time. show()
 * removes the toast on display, builds a new band and restarts a single shared timer; the timeout,
 * dismiss() and the action button all end in removeCurrent(). The band works out its own place
 * from the window's height and from the bars marked through keepClear, again whenever the window
 * is resized or its text changes.
 */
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
#include <QToolButton>

namespace nas::music {
namespace {

// Read when a toast is shown, so a change applies from the next toast on.
std::chrono::milliseconds g_duration = ToastUtil::kDuration;
constexpr const char* kToastKeepsClear = "musicToastKeepsClear";
constexpr int kToastGap = 12;

// A band across the window whose bottom edge stands 96 pixels above the window's, or higher, above the control bars
// at the foot of the page on show (see keepClear); the message box is centred in it. Only an action's button takes
// the mouse: the rest of the band lets it through to the page.
class ToastBand : public QWidget {
public:
    ToastBand(QWidget* window, ui::TextSource message, std::optional<ToastAction> action) : QWidget(window) {
        if (!action) setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("musicToast"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        _box = new QWidget;
        auto* boxRow = new QHBoxLayout(_box);
        boxRow->setContentsMargins(0, 0, 0, 0);
        boxRow->setSpacing(0);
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
        boxRow->addWidget(_label, 1);
        if (action) {
            _action = new QToolButton;
            _action->setObjectName(QStringLiteral("musicToastAction"));
            _action->setAutoRaise(true);
            _action->setCursor(Qt::PointingHandCursor);
            QFont bold = font;
            bold.setWeight(QFont::DemiBold);
            _action->setFont(bold);
            QPalette accent = _action->palette();
            accent.setColor(QPalette::ButtonText, QColor(0x8a, 0xb4, 0xff));  // reads on the dark box in both schemes
            _action->setPalette(accent);
            _action->setContentsMargins(0, 0, 8, 0);
            boxRow->addWidget(_action, 0, Qt::AlignVCenter);
            boxRow->addSpacing(8);
            // dismiss() only schedules the band's deletion, so this closure and its captured `run`
            // still exist for the call that follows.
            QObject::connect(_action, &QToolButton::clicked, this, [run = action->run] {
                // The toast goes first: what the action opens may take the focus from the window.
                ToastUtil::dismiss();
                if (run) run();
            });
            // A new label changes the button's width and with it the room for the message, so the
            // unchanged message is set again to be measured afresh.
            ui::showTranslated(_action, std::move(action->label), [this](const QString& text) {
                _action->setText(text);
                setText(_label->text());
            });
        }
        row->addStretch(1);
        row->addWidget(_box);
        row->addStretch(1);
        // The band is a plain child outside any layout, so it learns of the window's new size
        // through this filter.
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
        painter.drawRoundedRect(QRectF(_box->geometry()), 8, 8);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) place();
        return QWidget::eventFilter(watched, event);
    }

private:
    // The 8 is the spacing added after the button in the box's row.
    int actionWidth() const { return _action ? _action->sizeHint().width() + 8 : 0; }

    // Fixes the label's width range, then places the band. In a window 400 wide without an action
    // the limit is 352: a message 100 wide gets a minimum of 134, its 32 of side margins and 2
    // spare included, while one 500 wide gets 352 and wraps.
    void setText(const QString& message) {
        _label->setText(message);
        // Never below 120, even where the window has less room.
        const int widest = std::max(120, parentWidget()->width() - 48 - actionWidth());
        _label->setMaximumWidth(widest);
        // A wrapping label asks for little width: a short message keeps to one line.
        _label->setMinimumWidth(std::min(widest, QFontMetrics(_label->font()).horizontalAdvance(message) + 32 + 2));
        place();
    }

    // Puts the band above the lowest free edge. In a window 800 high the bottom starts at 704; a
    // marked bar whose top is at 690 lowers that to 678, so a band 40 high starts at 638. Bars
    // that are hidden or have no height do not count, and the top never goes above 12.
    void place() {
        QWidget* window = parentWidget();
        const int height = std::max(_label->sizeHint().height(), _label->heightForWidth(_label->maximumWidth()));
        int bottom = window->height() - 96;
        for (const QWidget* bar : window->findChildren<QWidget*>())
            if (bar->property(kToastKeepsClear).toBool() && bar->isVisible() && bar->height() > 0)
                bottom = std::min(bottom, bar->mapTo(window, QPoint(0, 0)).y() - kToastGap);
        setGeometry(0, std::max(kToastGap, bottom - height), window->width(), height);
        if (_action) {
            // The box's geometry must be up to date before it is used as the mask; the layout
            // would otherwise settle only later.
            layout()->activate();
            // The mask cuts the band down to its box, so clicks beside the box reach the page even
            // though this band accepts the mouse.
            setMask(QRegion(_box->geometry()));
        }
        raise();
    }

    QWidget* _box;
    QLabel* _label;
    QToolButton* _action = nullptr;
};

struct Current {
    QPointer<QWidget> band;
    QTimer* timer = nullptr;
};

Current& current() {
    static Current c;
    return c;
}

// Works with no toast on show too. The timer is stopped so that an old timeout cannot remove the
// next toast early. The band is hidden at once but deleted later, because the call may come from a
// click on its own button.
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

// The qualified name is needed: inside the class, plain current() would mean this method itself.
QWidget* ToastUtil::current() { return nas::music::current().band; }

void ToastUtil::show(const QString& message) { show(ui::verbatim(message)); }

void ToastUtil::show(ui::TextSource message) { show(std::move(message), std::nullopt); }

void ToastUtil::dismiss() { removeCurrent(); }

void ToastUtil::show(ui::TextSource message, std::optional<ToastAction> action) {
    QWidget* window = musicHostWindow();
    if (!window) return;
    removeCurrent();
    Current& c = nas::music::current();
    c.band = new ToastBand(window, std::move(message), std::move(action));
    c.band->show();
    // The timer is made once and reused by later toasts; it has no link to a particular band and
    // removes whichever is current.
    if (!c.timer) {
        c.timer = new QTimer;  // lives for the run, like the kit
        c.timer->setSingleShot(true);
        QObject::connect(c.timer, &QTimer::timeout, [] { removeCurrent(); });
    }
    // Starting a timer that already runs restarts it, so each toast gets the full duration.
    c.timer->start(g_duration);
}

}  // namespace nas::music
