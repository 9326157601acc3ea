#pragma once

// The first row of the browse header: a keyword search over the film and series catalogue, the way back from its
// results, and a refresh of the browse list. (The way home is the window's: its navigation, or in a narrow window
// the title bar's home button.)

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QWidget>

namespace nas::ui {
class NasButton;
class NasSearchField;
class NasTextController;
}  // namespace nas::ui

namespace nas::discover {

class DiscoverSquareIcon;

class MediaSearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFieldMaxWidth = 420;

    explicit MediaSearchBar(DiscoverController& controller, QWidget* parent = nullptr);

    ui::NasSearchField* field() const { return _field; }
    DiscoverSquareIcon* searchButton() const { return _search; }
    DiscoverSquareIcon* refreshButton() const { return _refresh; }
    ui::NasButton* backButton() const { return _back; }

    void submit();
    void goBack();

private:
    void refresh();

    QPointer<DiscoverController> _controller;
    ui::NasTextController* _text;
    ui::NasSearchField* _field;
    DiscoverSquareIcon* _search;
    DiscoverSquareIcon* _refresh;
    ui::NasButton* _back;
};

}  // namespace nas::discover
