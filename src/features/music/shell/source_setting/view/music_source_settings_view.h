#pragma once

#include "features/music/shell/source_setting/service/music_source_api_service.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;

namespace nas::ui {
class NasSwitch;
}

namespace nas::music {

class MusicSourceSettingsController;

// How the page asks for server folders: several to add, or one to move a source to. Tests replace them.
struct MusicFolderPickers {
    std::function<QCoro::Task<std::optional<QStringList>>(QWidget* context, QString title)> pickMany;
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString title)> pickOne;

    static MusicFolderPickers& current();
};

// The card of one source: its state, path, scan-now and delete buttons, and its scan settings.
class MusicSourceCard : public QWidget {
public:
    MusicSourceCard(MusicSourceSettingsController& controller, const MusicSource& source, QWidget* parent = nullptr);

    const MusicSource& source() const { return _source; }
    ui::NasSwitch* intervalSwitch() const { return _interval; }
    QComboBox* hoursBox() const { return _hours; }
    QComboBox* showTypeBox() const { return _showType; }
    QWidget* hoursRow() const { return _hoursRow; }
    // Cross-fades the hours row from how the card before this one showed it (180 ms).
    void fadeHoursFrom(bool wasShown);
    static constexpr int kHoursFadeMs = 180;
    // The actions that ask first.
    QCoro::Task<void> chooseShowType(QString showType);
    QCoro::Task<void> confirmDelete();
    QCoro::Task<void> relocate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MusicSourceSettingsController& _controller;
    MusicSource _source;
    ui::NasSwitch* _interval = nullptr;
    QWidget* _hoursRow = nullptr;
    QComboBox* _hours = nullptr;
    QComboBox* _showType = nullptr;
};

// The music sources page (desktop layout): "扫描全部" and refresh above a grid of source cards and the card that
// adds folders; at least 400 pixels per column, cells 320 high.
class MusicSourceSettingsView : public QWidget {
public:
    static constexpr int kCellHeight = 320;
    static constexpr int kGap = 12;

    explicit MusicSourceSettingsView(QWidget* parent = nullptr);
    ~MusicSourceSettingsView() override;

    MusicSourceSettingsController& controller() const { return *_controller; }
    const std::vector<MusicSourceCard*>& cards() const { return _cards; }
    QWidget* addCard() const { return _addCard; }
    // The failed read of the sources, with "重试"; hidden while the last read went through.
    QWidget* failureLine() const { return _failureLine; }
    static int columnsFor(int availableWidth);
    QCoro::Task<void> pickAndAdd();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    std::shared_ptr<MusicSourceSettingsController> _controller;
    QWidget* _grid;
    QWidget* _addCard;
    QWidget* _failureLine;
    std::vector<MusicSourceCard*> _cards;
};

}  // namespace nas::music
