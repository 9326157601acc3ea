#pragma once

#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QAbstractListModel>
#include <QListView>

class QLabel;
class QStackedWidget;

namespace nas::ui {
class NasButton;
}

namespace nas::music {

class MusicPlaybackService;

// The player's queue as a list model; it takes the queue again only when the player replaced it.
class MusicQueueModel : public QAbstractListModel {
public:
    MusicQueueModel(const MusicPlaybackService& service, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Resets when the queue was replaced since the last sync; true when it did.
    bool sync();

private:
    const MusicPlaybackService& _service;
    int _rows = 0;
    quint64 _revision = 0;
};

// The rows of the queue sheet: tap to play a row, its close button removes it, drag to move it. Rows are painted,
// not built, so a queue of thousands opens and scrolls at once.
class MusicQueueList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;

    MusicQueueList(MusicPlaybackService& service, QWidget* parent = nullptr);
    MusicQueueModel& queueModel() const { return *_model; }
    // The close button of a row, in viewport coordinates.
    QRect removeRect(int row) const;
    // Where a drag of `from` dropped at viewport height `y` lands, counted without the moved row.
    int dropTarget(int from, int y) const;
    // The current entry changed or the player started or paused: repaints without touching the rows.
    void refreshMarks();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    MusicPlaybackService& _service;
    MusicQueueModel* _model;
    int _pressRow = -1;
    QPoint _pressPos;
    bool _dragging = false;
    int _dropY = -1;
};

// The queue sheet at the bottom of the window (62 % of its height): count, clear-all and the queue rows.
class MusicQueueSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    MusicQueueSheet(MusicPlaybackService& service, QWidget* parent);
    MusicQueueList* list() const { return _list; }
    ui::NasButton* clearButton() const { return _clear; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void place();

    MusicPlaybackService& _service;
    QLabel* _count;
    ui::NasButton* _clear;
    QStackedWidget* _stack;
    MusicQueueList* _list;
    int _shownIndex = -1;
    bool _shownPlaying = false;
};

// Opens the queue sheet over the window of `context`; completes when it closes.
QCoro::Task<void> showMusicQueueSheet(QWidget* context, MusicPlaybackService& service);

}  // namespace nas::music
