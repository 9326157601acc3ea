#pragma once

#include <QWidget>

#include <optional>

namespace nas::music {

class MusicListMultiSelectBottomBar;
class MusicSubListController;

// Along the bottom of a detail page while its track list is in multi-select mode: the list's batch bar, on the
// area's low-container colour; it takes the place of the player's dock, which hides meanwhile (and comes back
// when the bar goes, also when the page closes in multi-select mode).
class MusicDetailSelectionBar : public QWidget {
public:
    explicit MusicDetailSelectionBar(MusicSubListController& controller, QWidget* parent = nullptr);
    ~MusicDetailSelectionBar() override;

    void sync();
    MusicListMultiSelectBottomBar* bar() const { return _bar; }
    // The multi-select value last handed to the shell; none before the first.
    std::optional<bool> lastShown() const { return _lastShown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _syncPlayerBar(bool shown);

    MusicSubListController& _controller;
    MusicListMultiSelectBottomBar* _bar;
    std::optional<bool> _lastShown;
};

}  // namespace nas::music
