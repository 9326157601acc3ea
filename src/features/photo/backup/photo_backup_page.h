#pragma once

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QVBoxLayout;

namespace nas::backup {
class PhotoBackupController;
}

namespace nas {

// The photo backup screen: switch it on and off, choose albums, target folder and layout, set the upload options,
// start, follow and stop a run, start a full rescan and open the run history. Everything shown is read from the
// controller whenever it changes; every control calls one of its operations.
class PhotoBackupPage : public QWidget {
    Q_OBJECT
public:
    // `embedded`: inside the photo area's navigation (a header row in the list); otherwise a page of its own with a
    // title bar.
    PhotoBackupPage(backup::PhotoBackupController& controller, bool embedded, QWidget* parent = nullptr);

    // A message of the engine as shown: its "photo.backup." keys translated, any other text as it is.
    static QString errorText(const QString& message);

    QCoro::Task<void> rescanAll();
    QCoro::Task<void> showRuns();
    QCoro::Task<void> pickDirStyle();
    QCoro::Task<void> pickTargetDir();
    QCoro::Task<void> pickAlbums();
    QCoro::Task<void> confirmCellular(bool on);

private:
    void rebuild();
    QWidget* header(bool large);
    QWidget* body();
    QWidget* statusCard();
    QWidget* settingsCard();
    QWidget* switchesCard();
    QWidget* progressCard();
    QWidget* bottomBar();

    backup::PhotoBackupController& _controller;
    bool _embedded;
    QVBoxLayout* _column = nullptr;
    QPointer<QWidget> _titleBar;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _bottom;
};

}  // namespace nas
