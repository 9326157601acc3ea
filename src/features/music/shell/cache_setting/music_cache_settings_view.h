#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QLineEdit;

namespace nas::ui {
class NasButton;
class NasSpinner;
class NasSwitch;
}  // namespace nas::ui

namespace nas::music {

class MusicCacheSettingsController;
class MusicCacheStatTiles;

// The music cache settings page: the player's audio cache on or off, how many tracks it may hold, how many files
// and bytes it holds, and a button that empties it.
class MusicCacheSettingsView : public QWidget {
public:
    explicit MusicCacheSettingsView(QWidget* parent = nullptr);
    ~MusicCacheSettingsView() override;

    MusicCacheSettingsController& controller() const { return *_ctrl; }
    QLineEdit* maxItemsField() const { return _maxItems; }
    ui::NasButton* applyButton() const { return _apply; }
    ui::NasButton* clearButton() const { return _clear; }
    ui::NasSwitch* enabledSwitch() const { return _enabled; }
    MusicCacheStatTiles* tiles() const { return _tiles; }

    // The field's trimmed text as a whole number; none when empty or not a number.
    static std::optional<qint64> _parseMaxItems(const QString& text);
    // The field's submit key and the apply button.
    void applyMaxItems();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    std::shared_ptr<MusicCacheSettingsController> _ctrl;
    ui::NasSwitch* _enabled = nullptr;
    QLineEdit* _maxItems = nullptr;
    ui::NasButton* _apply = nullptr;
    ui::NasButton* _clear = nullptr;
    MusicCacheStatTiles* _tiles = nullptr;
    ui::NasSpinner* _spinner = nullptr;
};

}  // namespace nas::music
