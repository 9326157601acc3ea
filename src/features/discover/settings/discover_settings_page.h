#pragma once

// The discover settings form: the film catalogue service (token, address, language), the rating provider with the
// Douban cookie, the download folders, and the download filter; one save writes both groups. The catalogue and
// Douban checks and the favourite scan report beside their buttons or in a snack.

#include "features/discover/core/discover_settings_form.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;

namespace nas::ui {
class NasSpinner;
}

namespace nas::discover {

struct CheckLine;

class DiscoverSettingsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScanMin = 5, kScanMax = 360, kScanStep = 5;

    DiscoverSettingsPage(DiscoverController& controller, SettingsTabState& state, QWidget* parent = nullptr);

    QLineEdit* field(const char* name) const;
    QComboBox* folderChoice(bool movie) const { return movie ? _movieDir : _tvDir; }
    QSlider* scanSlider() const { return _scan; }
    QLabel* testLine() const { return _testLine; }
    QLabel* doubanSiteLine() const { return _doubanSite; }
    QLabel* doubanCookieLine() const { return _doubanCookie; }
    QScrollArea* scrollArea() const { return _scroll; }

    // Copies the fields into the form state (the chips and switches write it as they change).
    void readFields();

    // Where the user is in the form: the field being edited, with its cursor (the scroll place is kept by whoever
    // replaces the form).
    struct Place {
        QString field;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };
    Place place() const;
    // Goes back to `place`.
    void restore(const Place& place);
    QCoro::Task<bool> save();
    QCoro::Task<void> runTest();
    QCoro::Task<void> runDoubanTest();
    QCoro::Task<void> runScan();

private:
    void fillFromState();
    void rebuildFolders();
    void rebuildSites();
    void rebuildChoices();
    void showTokenHint();
    void showCheck(QLabel* label, const CheckLine& line);
    static ui::NasSpinner* busySpinner();
    static void setRunning(QAbstractButton* button, ui::NasSpinner* spinner, bool running);

    QPointer<DiscoverController> _controller;
    SettingsTabState& _state;
    QLabel* _tokenHint;
    QLabel* _proxyLine;
    QLabel* _testLine;
    QLabel* _doubanSite;
    QLabel* _doubanCookie;
    QLabel* _cacheLine;
    QLabel* _scanText;
    QComboBox* _movieDir = nullptr;
    QComboBox* _tvDir = nullptr;
    QWidget* _folders;
    QWidget* _sites;
    QWidget* _choices;
    QSlider* _scan;
    QWidget* _autoDownload;
    QAbstractButton* _testButton;
    QAbstractButton* _doubanButton;
    QAbstractButton* _scanButton;
    ui::NasSpinner* _testSpinner;
    ui::NasSpinner* _doubanSpinner;
    ui::NasSpinner* _scanSpinner;
    QScrollArea* _scroll;
    bool _filled = false;
};

}  // namespace nas::discover
