#pragma once

// The browse header, top to bottom: the keyword search bar, the catalogue chips, the film/series switch with the
// sort chip, and the filter rows (genre, year, country, minimum score, result total and reset) or, while a catalogue
// is open, the catalogue bar. It keeps no state: every control writes one field of the controller, and each row
// follows the fields it shows.

#include "features/discover/core/discover_controller.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLayout;
class QSlider;

namespace nas::ui {
class NasMenuPopup;
}

namespace nas::discover {

class CatalogInfoBar;
class DiscoverPill;
class MediaSearchBar;

class DiscoverHeader : public QWidget {
    Q_OBJECT
public:
    explicit DiscoverHeader(DiscoverController& controller, QWidget* parent = nullptr);

    MediaSearchBar* searchBar() const { return _searchBar; }
    // The chips of a row, in order: "catalog", "type", "genre", "year", "country".
    QList<DiscoverPill*> pills(const QString& row) const;
    DiscoverPill* sortChip() const { return _sortChip; }
    QSlider* scoreSlider() const { return _slider; }
    QLabel* scoreText() const { return _scoreText; }
    QLabel* totalText() const { return _totalText; }
    bool filtersShown() const;
    CatalogInfoBar* catalogBar() const { return _catalogBar; }

    // Opens the sort menu at the sort chip; a chosen entry goes to setSort.
    ui::NasMenuPopup* showSortMenu();

private:
    void rebuildCatalogRow();
    void rebuildTypeRow();
    void rebuildGenreRow();
    void rebuildYearRow();
    void rebuildCountryRow();
    void showScore();
    void showMode();

    QPointer<DiscoverController> _controller;
    MediaSearchBar* _searchBar;
    QWidget* _catalogRow;
    QWidget* _typeRow;
    QWidget* _filters;
    QWidget* _genreRow;
    QWidget* _yearRow;
    QWidget* _countryRow;
    DiscoverPill* _sortChip = nullptr;
    QSlider* _slider;
    QLabel* _scoreText;
    QLabel* _totalText;
    CatalogInfoBar* _catalogBar;
};

}  // namespace nas::discover
