#pragma once

#include "nas_ui/feedback/nas_dialog_frame.h"

class QVBoxLayout;

namespace nas::blog {

class BlogPlayer;

// The queue sheet: a panel at the bottom edge of the window (at most 78 % of its height) with the queue, its
// clear action, and the playable episodes of the last played page that are not queued yet.
class BlogQueueSheet : public ui::NasDialogFrame {
    Q_OBJECT
public:
    BlogQueueSheet(BlogPlayer& player, QWidget* parent);
    // Queues every candidate in order, one after another.
    QCoro::Task<void> addAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void place();

    BlogPlayer& _player;
    QVBoxLayout* _column;
    QWidget* _content = nullptr;
};

}  // namespace nas::blog
