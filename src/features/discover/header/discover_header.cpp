/*
 * Builds the browse header and keeps its rows in step with the controller. A tap or a slider move
 * calls the controller and leaves the chips alone; the controller's change signals then run the
 * matching rebuild or show method, which reads the fields afresh. A rebuild replaces all chips of
 * its row through fillRow, so a pointer to a chip, _sortChip included, is good only until the next
 * rebuild. The constructor makes the fixed frame first, then connects the signals, then runs each
 * rebuild once, since a signal tells only of later changes.
 */
#include "features/discover/header/discover_header.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_browse_tab.h"
#include "features/discover/header/discover_chips.h"
#include "features/discover/header/media_search_bar.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_chip_row_scroll.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/layout/tab_in_layout_order.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/child_slot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace nas::discover {

namespace {

constexpr int kChipGap = 8;
constexpr int kScoreSteps = 20;  // 0 to 10 in steps of 0.5

// A row of chips that scrolls sideways when it is wider than the header.
QWidget* sidewaysRow(QWidget* parent, QWidget** content) {
    *content = new QWidget;
    // Two widgets come out of this: `*content` holds the layout that fillRow refills, while the
    // returned scroll area around it is what the caller puts in its own layout. Mixing them up
    // would leave fillRow without the chip layout.
    auto* row = new QHBoxLayout(*content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kChipGap);
    auto* area = new ui::NasChipRowScroll(*content, parent);
    area->setFixedHeight(30);
    return area;
}

// A row of chips that wraps onto further lines.
QWidget* wrappingRow(QWidget* parent) {
    // The layout is handed the row as its parent, and fillRow later finds it again through
    // row->layout().
    auto* row = new QWidget(parent);
    new ui::NasFlowLayout(kChipGap, row, 6);
    return row;
}

// Replaces the chips of a row of `header`; Tab reaches them where the row stands.
void fillRow(QWidget* header, QWidget* row, const std::vector<QWidget*>& chips) {
    // The chips arrive without a parent; addWidget gives them to the row, which owns them from
    // then on. Only the box rows get a trailing stretch, which packs their chips to the left. Qt
    // puts a new widget at the end of the focus chain, so after each refill the tab order of the
    // whole header is set again, not just that of this row.
    QLayout* layout = row->layout();
    ui::discardLayoutItems(layout);
    for (QWidget* chip : chips) layout->addWidget(chip);
    if (auto* box = qobject_cast<QHBoxLayout*>(layout)) box->addStretch(1);
    ui::tabInLayoutOrder(header);
}

// Keeps the decimal for whole scores too: 7 reads "7.0", 6.5 reads "6.5".
QString oneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace

DiscoverHeader::DiscoverHeader(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("discoverHeader");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(8);
    _searchBar = new MediaSearchBar(controller, this);
    column->addWidget(_searchBar);

    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(12, 0, 12, 0);
    inner->setSpacing(8);
    column->addLayout(inner);
    // _catalogRow receives the inner widget of the scroll area, not the area that goes into the
    // layout.
    inner->addWidget(sidewaysRow(this, &_catalogRow));
    _typeRow = new QWidget(this);
    auto* typeLayout = new QHBoxLayout(_typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(kChipGap);
    inner->addWidget(_typeRow);

    // Everything from here to the reset button is a child of _filters, so showMode can hide the
    // genre, year, country, score and total rows with one call.
    _filters = new QWidget(this);
    auto* filters = new QVBoxLayout(_filters);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(6);
    filters->addWidget(discoverTitleRow(QStringLiteral("discover_genre"), _filters));
    filters->addWidget(sidewaysRow(_filters, &_genreRow));
    filters->addWidget(discoverTitleRow(QStringLiteral("discover_year"), _filters));
    _yearRow = wrappingRow(_filters);
    filters->addWidget(_yearRow);
    filters->addWidget(discoverTitleRow(QStringLiteral("discover_country"), _filters));
    _countryRow = wrappingRow(_filters);
    filters->addWidget(_countryRow);

    auto* scoreRow = new QHBoxLayout;
    _scoreText = new QLabel(_filters);
    scoreRow->addWidget(_scoreText);
    _slider = new QSlider(Qt::Horizontal, _filters);
    _slider->setObjectName("discoverScoreSlider");
    // The slider counts half points because QSlider holds whole numbers only: step 13 stands for a
    // score of 6.5.
    _slider->setRange(0, kScoreSteps);
    // A page step of 1 makes a click in the groove or a Page key move the score by 0.5; Qt's
    // default of 10 would jump by 5 points.
    _slider->setPageStep(1);
    scoreRow->addWidget(_slider, 1);
    filters->addLayout(scoreRow);
    // The score is written before the load is started, so the load finds the new minimum. While
    // the thumb is held down, each step still updates the controller, and with it the caption, but
    // starts no load.
    connect(_slider, &QSlider::valueChanged, this, [this](int step) {
        if (!_controller) return;
        _controller->setMinVote(step / 2.0);
        // A drag reloads once, when it ends; a click or a key press is a change of its own.
        if (!_slider->isSliderDown()) runDetached(_controller->loadBrowse(true));
    });
    // Ends a drag: the last valueChanged has already stored the score, so only the load is left to
    // do.
    connect(_slider, &QSlider::sliderReleased, this, [this] {
        if (_controller) runDetached(_controller->loadBrowse(true));
    });

    auto* totalRow = new QHBoxLayout;
    _totalText = new QLabel(_filters);
    totalRow->addWidget(_totalText);
    totalRow->addStretch(1);
    auto* reset = new ui::NasButton(dtr("discover_reset"), ui::NasButton::Variant::text, [this] {
        if (_controller) _controller->resetFilters();
    });
    reset->setObjectName("discoverReset");
    totalRow->addWidget(reset);
    filters->addLayout(totalRow);
    inner->addWidget(_filters);

    _catalogBar = new CatalogInfoBar(controller, this);
    column->addWidget(_catalogBar);

    // Ties a signal to a member function with the header as context, so Qt drops the connection
    // when the header is destroyed.
    const auto follow = [this](ChangeSignal* s, auto slot) { connect(s, &ChangeSignal::changed, this, slot); };
    // Each row listens to the fields it is drawn from. mediaType drives both this row and the type
    // row; a field newly read in a rebuild needs its signal added here, or the row goes stale.
    for (ChangeSignal* s : {controller.catalogCode.signal(), controller.ratingProvider.signal(), controller.mediaType.signal()})
        follow(s, &DiscoverHeader::rebuildCatalogRow);
    for (ChangeSignal* s : {controller.mediaType.signal(), controller.sortBy.signal()}) follow(s, &DiscoverHeader::rebuildTypeRow);
    for (ChangeSignal* s : {controller.genres.signal(), controller.genreIds.signal()}) follow(s, &DiscoverHeader::rebuildGenreRow);
    follow(controller.year.signal(), &DiscoverHeader::rebuildYearRow);
    follow(controller.country.signal(), &DiscoverHeader::rebuildCountryRow);
    for (ChangeSignal* s : {controller.minVote.signal(), controller.totalResults.signal()}) follow(s, &DiscoverHeader::showScore);
    follow(controller.catalogCode.signal(), &DiscoverHeader::showMode);
    // First fill. These calls need all the rows, labels and the slider made above.
    rebuildCatalogRow();
    rebuildTypeRow();
    rebuildGenreRow();
    rebuildYearRow();
    rebuildCountryRow();
    showScore();
    showMode();
}

// Reads the chips from the layout, so the list has the order on screen. The type row also holds
// the divider and the sort chip: the cast drops the divider, and the sort chip, itself a
// DiscoverPill, is left out by its pointer. A stretch item has no widget and falls out too. A name
// that matches none of the first four gives the country row.
QList<DiscoverPill*> DiscoverHeader::pills(const QString& row) const {
    const QWidget* parent = row == QLatin1String("catalog") ? _catalogRow
                            : row == QLatin1String("type")  ? _typeRow
                            : row == QLatin1String("genre") ? _genreRow
                            : row == QLatin1String("year")  ? _yearRow
                                                            : _countryRow;
    QList<DiscoverPill*> out;
    for (int i = 0; i < parent->layout()->count(); ++i)
        if (auto* pill = qobject_cast<DiscoverPill*>(parent->layout()->itemAt(i)->widget()); pill && pill != _sortChip) out << pill;
    return out;
}

// Asks isHidden rather than isVisible, which would also be false while the header's window is not
// on screen.
bool DiscoverHeader::filtersShown() const { return !_filters->isHidden(); }

// Besides one chip per available catalogue, an open catalogue adds a last chip that closes it. The
// code is copied into each callback because the definition is only a loop variable, and the
// controller is checked again there since it may be gone by the time of the tap.
void DiscoverHeader::rebuildCatalogRow() {
    if (!_controller) return;
    std::vector<QWidget*> chips;
    for (const CatalogDefinition& d : _controller->availableCatalogs()) {
        const QString code = d.code;
        chips.push_back(new DiscoverPill(dtr(d.labelKey), {_controller->catalogCode() == code, true, ui::NasIcon::whatshot}, [this, code] {
            if (_controller) _controller->openCatalog(code);
        }));
    }
    if (_controller->catalogMode())
        chips.push_back(new DiscoverPill(dtr("discover_catalog_back"), {false, true, ui::NasIcon::gridView}, [this] {
            if (_controller) _controller->closeCatalog();
        }));
    fillRow(this, _catalogRow, chips);
}

// Makes the movie and tv chips, the divider and the sort chip anew. _sortChip is pointed at the
// new chip before fillRow discards the old one, so it does not dangle afterwards.
void DiscoverHeader::rebuildTypeRow() {
    if (!_controller) return;
    const auto typeChip = [this](const char* type, const char* key) {
        const QString value = QString::fromLatin1(type);
        return new DiscoverPill(dtr(key), {_controller->mediaType() == value, false, ui::NasIcon::none}, [this, value] {
            if (_controller) _controller->setMediaType(value);
        });
    };
    auto* divider = new QWidget;
    divider->setObjectName("discoverTypeDivider");
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("#discoverTypeDivider { background: rgba(127, 127, 127, 90); }"));
    divider->setFixedSize(1, 20);
    _sortChip = new DiscoverPill(dtr(_controller->sortLabelKey()), {false, true, ui::NasIcon::swapVert}, [this] { showSortMenu(); });
    _sortChip->setObjectName("discoverSortChip");
    fillRow(this, _typeRow, {typeChip("movie", "discover_movie"), typeChip("tv", "discover_tv"), divider, _sortChip});
}

// Returns null when there is no controller or no sort chip yet. The entries hold the header and
// the sort value, not the chip, because choosing one can change sortBy and so replace the chip.
ui::NasMenuPopup* DiscoverHeader::showSortMenu() {
    if (!_controller || !_sortChip) return nullptr;
    std::vector<ui::NasMenuEntry> entries;
    for (const SortOption& option : _controller->sortOptions()) {
        const QString value = option.value;
        entries.push_back({dtr(option.labelKey), ui::NasIcon::none, [this, value] {
                               if (_controller) _controller->setSort(value);
                           }});
    }
    auto* menu = new ui::NasMenuPopup(entries, this);
    // Opens with the menu's corner at the chip's lower left, in screen coordinates.
    menu->popupAt(_sortChip->mapToGlobal(QPoint(0, _sortChip->height())));
    return menu;
}

void DiscoverHeader::rebuildGenreRow() {
    if (!_controller) return;
    std::vector<QWidget*> chips;
    for (const Json& genre : _controller->genres()) {
        const Json id = genre.is_object() ? genre.value("id", Json()) : Json();
        const qint64 genreId = id.is_number() ? qint64(std::trunc(id.get<double>())) : 0;
        const QString name = genre.is_object() ? rowText(genre, "name") : QString();
        chips.push_back(new DiscoverPill(name, {_controller->genreIds().contains(genreId), true, ui::NasIcon::none}, [this, genreId] {
            if (_controller) _controller->toggleGenre(genreId);
        }));
    }
    fillRow(this, _genreRow, chips);
}

// At most the chips whose code equals the controller's year are filled; a tap sets the year
// outright instead of toggling it.
void DiscoverHeader::rebuildYearRow() {
    if (!_controller) return;
    std::vector<QWidget*> chips;
    for (const YearChoice& y : yearChoices()) {
        const QString code = y.code;
        chips.push_back(new DiscoverPill(dtr(y.labelKey), {_controller->year() == code, true, ui::NasIcon::none}, [this, code] {
            if (_controller) _controller->setYear(code);
        }));
    }
    fillRow(this, _yearRow, chips);
}

void DiscoverHeader::rebuildCountryRow() {
    if (!_controller) return;
    std::vector<QWidget*> chips;
    for (const CountryGroup& c : countryGroups()) {
        const QString code = c.code;
        chips.push_back(new DiscoverPill(dtr(c.labelKey), {_controller->country() == code, true, ui::NasIcon::none}, [this, code] {
            if (_controller) _controller->setCountry(code);
        }));
    }
    fillRow(this, _countryRow, chips);
}

// Runs for a new minimum score and for a new result total, and redraws both texts each time.
void DiscoverHeader::showScore() {
    if (!_controller) return;
    const double vote = _controller->minVote();
    _scoreText->setText(dtr("discover_min_score") + captionColon() + oneDecimal(vote) + QLatin1Char(' ') + dtr("discover_score_unit"));
    // During a drag the thumb belongs to the user and is left alone. Otherwise the score is turned
    // back into a step: 6.5 gives 13, and 7.3 gives 14.6, rounded to 15, while the caption still
    // says 7.3. Without the blocker, setValue would emit valueChanged, which would write the
    // rounded score back and start another load.
    if (!_slider->isSliderDown()) {
        const QSignalBlocker quiet(_slider);
        _slider->setValue(std::clamp(int(std::lround(vote * 2)), 0, kScoreSteps));
    }
    ui::setPlainToolTip(_slider, oneDecimal(vote));
    _totalText->setText(dtr("discover_total") + QLatin1Char(' ') + QString::number(_controller->totalResults()));
}

// Shows either the filters or the catalogue bar, never both.
void DiscoverHeader::showMode() {
    if (!_controller) return;
    _filters->setVisible(!_controller->catalogMode());
    _catalogBar->setVisible(_controller->catalogMode());
}

}  // namespace nas::discover

#include "moc_discover_header.cpp"
