#pragma once

// The downloads tab: the server's active tracker downloads with their actions and a status sync, then the
// want-to-watch list, split into titles still waiting (compact poster cards) and titles already downloaded.
// Favourite cards act on the row's media id and type, never on the row's own id.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace nas::ui {
class NasMenuPopup;
}

namespace nas::discover {

class DiscoverGridView;

class TasksTab : public QWidget {
    Q_OBJECT
public:
    explicit TasksTab(DiscoverController& controller, QWidget* parent = nullptr);

    DiscoverGridView* waitingGrid() const { return _waiting; }
    QWidget* taskList() const { return _tasks; }
    QWidget* downloadedList() const { return _downloaded; }

    // The tasks listed (those still under way), with their shown titles.
    static Json listedTasks(const Json& tasks);
    static QString taskStatusText(const QString& status);
    // The second line of a task or downloaded-favourite card.
    static QString cardSubtitle(const Json& row, bool downloaded, const QString& statusText);
    // The actions a task's menu offers in its state ("pause", "resume", "retry", "delete").
    static QStringList taskActions(const QString& status);
    // A waiting favourite as its card shows it: the media id as the card's id, marked as favourite.
    static Json waitingCardRow(const Json& favorite);

    // The task and downloaded cards go two to a row from this width, one below it.
    static constexpr int kTwoColumnsFrom = 640;
    int cardColumns() const;

    // The task menu (pause, resume, retry, delete) and its choice.
    ui::NasMenuPopup* showTaskMenu(const Json& task, const QPoint& globalPos);
    QCoro::Task<void> chooseTaskAction(Json task, QString action);
    // Asks how to delete a task, then deletes it; "to favourite" is offered only for a task with a media id.
    QCoro::Task<void> confirmDelete(Json task);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Asks again for every list the tab shows.
    void reload();
    void rebuildTasks();
    void rebuildWaiting();
    void rebuildDownloaded();
    void unFavoriteRow(int row);

    QPointer<DiscoverController> _controller;
    DiscoverGridView* _waiting;
    QWidget* _tasks;
    QLabel* _waitingEmpty;
    QWidget* _downloaded;
    int _builtColumns = 0;
};

// What the delete confirmation answers.
enum class TaskDeleteChoice { Cancel = 0, Delete = 1, ToFavorite = 2 };

}  // namespace nas::discover
