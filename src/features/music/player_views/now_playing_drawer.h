#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <memory>

class QListView;
class QVariantAnimation;

namespace nas::ui {
class NasImageTicket;
}

namespace nas::music {

class MusicPlayServiceController;

using MusicCoverResolver = std::function<QString(const MusicListItem& item, int size)>;

// The player's queue as list rows; covers come through the shared loader as rows are painted.
class MusicQueueModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { subtitleRole = Qt::UserRole + 1, currentRole, coverRole };

    MusicQueueModel(MusicPlayServiceController& service, MusicCoverResolver coverUrl, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QImage _coverOf(int row) const;

    QPointer<MusicPlayServiceController> _service;
    MusicCoverResolver _coverUrl;
    int _current = -1;
    mutable QHash<QString, QImage> _covers;
    mutable std::deque<std::pair<QString, std::shared_ptr<ui::NasImageTicket>>> _loads;
};

// The now-playing list over the window: a drawer from the right over the caller's box, or a bottom sheet.
// A tap on an entry plays it and then closes the list.
class MusicPlayCtrlFullScreenPlaylistDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Kind { drawer, sheet };

    MusicPlayCtrlFullScreenPlaylistDrawer(Kind kind, QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl);

    static QCoro::Task<void> show(QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl);
    static QCoro::Task<void> showBottomSheet(QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl);
    // Opens the sheet on a window narrower than 600 px, the drawer otherwise.
    static QCoro::Task<void> showFor(QWidget* context, MusicPlayServiceController& service, MusicCoverResolver coverUrl);

    // The drawer's width for a box of that width; the sheet's height for a window of that height.
    static int drawerWidth(int boxWidth);
    static int sheetHeight(int windowHeight);

    Kind kind() const { return _kind; }
    QWidget* panel() const { return _panel; }
    QListView* list() const { return _list; }
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place();
    QCoro::Task<void> _playAt(int row);

    Kind _kind;
    QPointer<QWidget> _context;
    QPointer<MusicPlayServiceController> _service;
    QWidget* _panel;
    QListView* _list;
    QVariantAnimation* _slide;
    bool _closing = false;
};

}  // namespace nas::music
