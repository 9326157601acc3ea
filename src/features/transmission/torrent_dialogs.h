#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

// Asks whether to remove the torrents named by `titles`. None when the user declines; otherwise whether the
// downloaded data goes too (a box the user ticks, unticked at first).
QCoro::Task<std::optional<bool>> askTorrentRemoval(QWidget* context, QStringList titles);

// "Deleting…" over the window while a removal runs. Neither a click outside nor Escape closes it; only its
// owner does, through `dismiss`.
class TorrentRemovalProgress : public QWidget {
    Q_OBJECT
public:
    static QPointer<TorrentRemovalProgress> open(QWidget* context);
    // Closes a progress that is still up; a gone one is ignored.
    static void dismiss(QPointer<TorrentRemovalProgress>& progress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TorrentRemovalProgress(QWidget* window);
    void centre();

    QWidget* panel_;
};

}  // namespace nas
