#pragma once

#include "features/video/duplicates/video_delete_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"

class QLabel;
class QProgressBar;

namespace nas {

// The progress of a running deletion task: a hint, a bar (indeterminate while the total is unknown) and the count.
// The user cannot close it: the page that runs the deletion closes it when the outcome is known.
class VideoDeleteProgressDialog : public ui::NasTitledDialog {
    Q_OBJECT
public:
    VideoDeleteProgressDialog(const DeleteProgress& start, QWidget* parent);
    void setProgress(const DeleteProgress& progress);
    // Closes it for good (Escape and the back action do nothing).
    void finish();
    QString countText() const;
    QProgressBar* bar() const { return _bar; }

public slots:
    void reject() override;

private:
    QProgressBar* _bar;
    QLabel* _count;
    bool _finishing = false;
};

}  // namespace nas
