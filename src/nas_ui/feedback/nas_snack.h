#pragma once

#include "nas_ui/scope/kept_text.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <optional>

namespace nas::ui {

class NasTween;

struct NasSnackOptions {
    bool error = false;
    bool icon = false;
    std::optional<std::chrono::milliseconds> duration;
};

// Shows snacks at the bottom of its window, one at a time; later ones wait in a queue. The host stays above every
// other child of the window, so a snack shows over whatever page lies on top. Dialogs have none of their own: a
// snack from a dialog shows in the window beneath it, never over the dialog's buttons.
class NasSnackHost : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    // Installs a host over `window` (the root view and every full-window page do); the existing one when there is one.
    static NasSnackHost* install(QWidget* window);
    // A bar that stands at its window's foot (tab bar, selection bar): snacks show above it while it is shown there,
    // so that they never cover its entries.
    static void keepAbove(QWidget* bar);
    // Places the snack on show again, above the foot bars as they stand now.
    void footBarsChanged();
    // The nearest host above `widget`, or null.
    static NasSnackHost* of(const QWidget* widget);

    void enqueue(const QString& text, const NasSnackOptions& options);
    // A translated text, read again when the language changes while the snack shows.
    void enqueue(TextSource text, const NasSnackOptions& options);
    // Ends the snack on show now; the next one in the queue follows at once.
    void dismissCurrent();

    bool isShowing() const { return current_.has_value(); }
    // Whether the snack on show has finished fading in (while it fades, its text is faint on purpose).
    bool fadedIn() const;
    QString currentText() const { return current_ ? current_->text() : QString(); }
    // The lines the snack on show draws: its text wrapped to the snack's width (a text longer than a few lines ends
    // in an ellipsis).
    QStringList shownLines() const;
    NasSnackOptions currentOptions() const { return current_ ? current_->options : NasSnackOptions{}; }
    std::chrono::milliseconds currentDuration() const;
    size_t queued() const { return queue_.size(); }
    QColor currentBackground() const;
    // The colour of the shown snack's words and icon.
    QColor currentForeground() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Snack {
        TextSource text;
        NasSnackOptions options;
    };

    explicit NasSnackHost(QWidget* window);
    void showNext();
    void place();
    // Where the bars at the window's foot that snacks keep above stand (together), or an empty rectangle.
    QRect footBars() const;
    QRectF snackRect() const;
    double snackWidth() const;
    QFont textFont() const;

    std::deque<Snack> queue_;
    std::optional<Snack> current_;
    QTimer hideTimer_;
    NasTween* fade_;
    QRect footBars_;
};

struct NasSnack {
    // Shows `text` on the nearest host above `context`; does nothing when there is none.
    static void show(const QWidget* context, const QString& text, bool error = false);
    static void show(const QWidget* context, TextSource text, bool error = false);
    // For callers that resolved the host before an asynchronous step; a null host is ignored.
    static void showOn(NasSnackHost* host, const QString& text, const NasSnackOptions& options = {});
    static void showOn(NasSnackHost* host, TextSource text, const NasSnackOptions& options = {});
};

}  // namespace nas::ui
