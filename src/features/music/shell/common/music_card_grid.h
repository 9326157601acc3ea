#pragma once

#include <QScrollArea>

#include <functional>
#include <vector>

namespace nas::music {

// The card grid of the music pages in a scroll view, with a footer below the cards. Cards are placed by the card
// grid rules (at most 380 wide, 1.8 times as wide as high, 12 apart; one column in the compact layout below 750),
// padded 12 at the sides and 6 above and below.
class MusicCardGrid : public QScrollArea {
public:
    // Makes the card of item `index` as a child of `parent`.
    using ItemBuilder = std::function<QWidget*(int index, QWidget* parent)>;

    explicit MusicCardGrid(QWidget* footer, QWidget* parent = nullptr);

    // Builds the cards of `count` items again.
    void setItems(int count, const ItemBuilder& build);
    // The page is in its phone-sized layout.
    void setCompact(bool compact);
    const std::vector<QWidget*>& cards() const { return _cards; }
    // The height the cards take (0 without cards).
    int gridHeight() const;
    // Runs after the cards were placed again (a new width or new cards).
    void setOnPlaced(std::function<void()> onPlaced) { _onPlaced = std::move(onPlaced); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    QWidget* _grid;
    std::vector<QWidget*> _cards;
    bool _compact = false;
    std::function<void()> _onPlaced;
};

}  // namespace nas::music
