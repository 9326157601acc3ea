/*
 * Draws the browse page from the controller's state and passes the user's actions back to it.
 * Change signals start a zero-delay timer, whose redraw() picks the list for the current mode,
 * fills the grid's model and chooses between spinner, empty text and cards. Scrolling near the end
 * asks for the next page, whose arrival comes back through the same signals. Card actions arrive
 * as row numbers and are checked against the list on show. The catalogue bar is a separate small
 * widget that follows the chosen catalogue in the same way.
 */
#include "features/discover/discover_browse_tab.h"
#include "features/discover/list_load_failure.h"

#include "features/discover/core/discover_card_values.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_grid.h"
#include "features/discover/discover_images.h"
#include "features/discover/discover_openers.h"
#include "features/discover/header/discover_header.h"
#include "features/discover/media_card_actions.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/icons.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::discover {

namespace {

constexpr int kLoadAheadPx = 300;
constexpr int kStateHeight = 240;  // the room of the first load's spinner and of the empty text

// A static inside a function is created at its first use, so a factory can be set at any time
// before a tab is built. It is shared by all tabs and empty until setHeaderFactory() is called.
DiscoverTab::HeaderFactory& headerFactory() {
    static DiscoverTab::HeaderFactory factory;
    return factory;
}

// Card posters through the server's image proxy.
QString cardPosterOf(const Json& row) {
    return rowPosterUrl(row, QString::fromLatin1(kPosterCard));
}

// Reads the theme's colour on each paint instead of keeping a coloured picture, so a repaint after
// a theme change is enough.
class FlameIcon : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintIcon(p, ui::NasIcon::whatshot, QRectF(0, 0, 16, 16), ui::nasTheme(this).colors.primary);
    }
};

}  // namespace

// ---- catalogue bar ----

CatalogInfoBar::CatalogInfoBar(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("catalogInfoBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    auto* flame = new FlameIcon(this);
    flame->setFixedSize(16, 16);
    row->addWidget(flame);
    _label = new QLabel(this);
    row->addWidget(_label);
    row->addStretch(1);
    auto* refresh = new ui::NasButton(dtr("discover_refresh"), ui::NasButton::Variant::text, [this] {
        if (_controller) runDetached(_controller->loadCatalog());
    });
    refresh->setObjectName("catalogRefresh");
    row->addWidget(refresh);
    // Runs once by hand below, because the signal reports only later changes. With `this` as the
    // receiver the connection ends together with the bar.
    auto update = [this] { _label->setText(labelText()); };
    connect(controller.catalogCode.signal(), &ChangeSignal::changed, this, update);
    update();
}

// A code that is not in the list, such as the empty one used without a controller, falls back to
// the first catalogue. The list must therefore never be empty.
QString CatalogInfoBar::labelText() const {
    const auto& list = tmdbCatalogs();
    const QString code = _controller ? _controller->catalogCode() : QString();
    const auto it = std::find_if(list.begin(), list.end(), [&code](const CatalogDefinition& d) { return d.code == code; });
    return dtr((it == list.end() ? list.front() : *it).labelKey) + QStringLiteral(" · ") + dtr("discover_catalog_official");
}

// ---- browse tab ----

void DiscoverTab::setHeaderFactory(HeaderFactory factory) { headerFactory() = std::move(factory); }

// Builds the widgets first, then connects them, and draws last, since redraw() touches nearly all
// of them.
DiscoverTab::DiscoverTab(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("discoverTab");
    setAutoFillBackground(true);  // the grid's viewport paints only its cards
    _redrawLater = new QTimer(this);
    _redrawLater->setSingleShot(true);
    // One load can change the items, the page and the loading flag in a row. Each signal merely
    // restarts this timer, so they end in a single redraw once control is back in the event loop.
    _redrawLater->setInterval(0);
    connect(_redrawLater, &QTimer::timeout, this, &DiscoverTab::redraw);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header, the cards and the footer scroll as one page; only the cards in view are painted.
    if (const auto& factory = headerFactory()) _header = factory(controller);
    // Covers both cases: no factory was set, or the factory returned null.
    if (!_header) _header = new DiscoverHeader(controller);
    _model = new DiscoverGridModel(controller, this);
    _model->setPosterSource(&cardPosterOf);
    _grid = new DiscoverGridView(this);
    _grid->setModel(_model);
    column->addWidget(_grid, 1);

    // Under the cards: the first load's spinner, the empty text, or the paging footer.
    auto* below = new QWidget;
    auto* belowColumn = new QVBoxLayout(below);
    belowColumn->setContentsMargins(0, 8, 0, 64);
    _loading = new ui::NasLoading(std::nullopt, below);
    _loading->setMinimumHeight(kStateHeight);
    belowColumn->addWidget(_loading);
    // Both texts may carry the server's reason for a failure: plain text, wrapped in a narrow window.
    _empty = new QLabel(below);
    _empty->setTextFormat(Qt::PlainText);
    _empty->setWordWrap(true);
    _empty->setContentsMargins(16, 0, 16, 0);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setObjectName("discoverEmpty");
    _empty->setMinimumHeight(kStateHeight);
    belowColumn->addWidget(_empty);
    _footer = new QWidget(below);
    _footer->setObjectName("discoverFooter");
    auto* footerRow = new QVBoxLayout(_footer);
    footerRow->setContentsMargins(0, 0, 0, 0);
    _footerSpinner = new ui::NasSpinner(20, 2.5, _footer);
    _footerText = new QLabel(dtr("discover_no_more"), _footer);
    _footerText->setTextFormat(Qt::PlainText);
    _footerText->setWordWrap(true);
    _footerText->setContentsMargins(16, 0, 16, 0);
    _footerText->setAlignment(Qt::AlignCenter);
    footerRow->addWidget(_footerSpinner, 0, Qt::AlignHCenter);
    footerRow->addWidget(_footerText);
    belowColumn->addWidget(_footer);
    // The header and the widget below are handed to the grid, which is why neither was added to
    // this tab's own column.
    _grid->setEdgeWidgets(_header, below);

    connect(_grid, &DiscoverGridView::cardOpened, this, &DiscoverTab::openCard);
    connect(_grid, &DiscoverGridView::starTapped, this, &DiscoverTab::tapStar);
    connect(_grid, &DiscoverGridView::cardMenuAsked, this, &DiscoverTab::showCardMenu);
    connect(_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &DiscoverTab::onScrolled);
    // These are the values that redraw() and the cards depend on. A new value read there needs its
    // signal in this list, or the page keeps showing the old state until something else changes.
    for (ChangeSignal* s : {controller.items.signal(), controller.loading.signal(), controller.browseError.signal(), controller.page.signal(),
                            controller.totalPages.signal(), controller.catalogCode.signal(), controller.catalogItems.signal(),
                            controller.catalogLoading.signal(), controller.catalogError.signal(), controller.mediaKeyword.signal(),
                            controller.mediaResults.signal(), controller.mediaSearchError.signal(),
                            controller.mediaSearching.signal(), controller.ratingProvider.signal(), controller.subscriptions.signal()})
        connect(s, &ChangeSignal::changed, _redrawLater, qOverload<>(&QTimer::start));
    // Connected directly and not through the timer, so it runs before the pending redraw: _shown
    // and the footer still describe what the user saw while the load ran.
    connect(controller.loading.signal(), &ChangeSignal::changed, this, &DiscoverTab::tellFailedLoad);
    // The empty text and the footer text are set again in redraw(), which brings them into the new
    // language.
    ui::onLanguageChange(this, [this] { redraw(); });
    redraw();
}

// A load that found no answer keeps the cards on show and says why in the footer; when the footer is out of view
// (the user asked from the filters at the top), a snack tells it where the user is looking.
void DiscoverTab::tellFailedLoad() {
    // The signal also comes when a load starts, hence the test of loading(). Without cards the
    // reason stands in the middle of the page as the empty text, so no snack is needed.
    if (!_controller || _controller->loading() || _shown != Shown::Grid) return;
    const std::optional<QString> failure = browseFailure();
    QWidget* view = _grid->viewport();
    // Brings the footer into the viewport's coordinates, so that the two rectangles can be
    // compared.
    const QRect footer(_footer->mapTo(view, QPoint(0, 0)), _footer->size());
    // One visible strip of the footer is enough to do without the snack. The snack receives a copy
    // of the error and not the finished text, so the words are put together when it asks for them.
    if (failure && !(_footer->isVisible() && view->rect().intersects(footer)))
        ui::NasSnack::show(this, [kept = _controller->browseError()] { return loadFailedText(*kept); }, true);
}

// Coming back to the tab gives a failed load another try, without the user having to ask for it.
void DiscoverTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_controller) _controller->retryFailedBrowse();
}

// The order decides: catalogue mode wins even when a keyword is still set. Without a controller
// the answer is Browse, and emptyText() relies on that.
DiscoverTab::Mode DiscoverTab::mode() const {
    if (_controller && _controller->catalogMode()) return Mode::Catalog;
    if (_controller && !_controller->mediaKeyword().isEmpty()) return Mode::Keyword;
    return Mode::Browse;
}

// Returns a reference and no copy, so the caller should be done with it before the controller's
// list changes. The static empty array gives the reference something to point to when there is no
// controller.
const Json& DiscoverTab::shownRows() const {
    static const Json none = Json::array();
    if (!_controller) return none;
    switch (mode()) {
    case Mode::Catalog:
        return _controller->catalogItems();
    case Mode::Keyword:
        return _controller->mediaResults();
    case Mode::Browse:
        break;
    }
    return _controller->items();
}

// The catalogue and keyword branches use the controller unchecked, because mode() gives those two
// only when there is one. In each mode a stored error takes the place of the plain text.
QString DiscoverTab::emptyText() const {
    switch (mode()) {
    case Mode::Catalog:
        return _controller->catalogError().isEmpty() ? dtr("discover_catalog_empty") : loadFailedText(*_controller->catalogError());
    case Mode::Keyword:
        return _controller->mediaSearchError().isEmpty() ? dtr("discover_media_search_empty") : loadFailedText(*_controller->mediaSearchError());
    case Mode::Browse:
        break;
    }
    return browseFailure().value_or(dtr("discover_no_more"));
}

// Empty outside Browse mode, so an old browse error does not show up over a catalogue or a keyword
// search.
std::optional<QString> DiscoverTab::browseFailure() const {
    if (!_controller || mode() != Mode::Browse || _controller->browseError().isEmpty()) return std::nullopt;
    return loadFailedText(*_controller->browseError());
}

// The footer belongs to paging, so it needs Browse mode and at least one card; otherwise the
// spinner or the empty text has the place to itself.
bool DiscoverTab::footerVisible() const { return mode() == Mode::Browse && !shownRows().empty(); }

// An empty text has a meaning: more pages are to come, and redraw() shows the spinner instead. A
// failure is tested first, so its reason shows even though hasMore() may still be true.
QString DiscoverTab::footerText() const {
    if (const auto failure = browseFailure()) return *failure;
    return _controller && _controller->hasMore() ? QString() : dtr("discover_no_more");
}

// Derives all that is visible from the controller's present state, so it may run at any time and
// any number of times.
void DiscoverTab::redraw() {
    if (!_controller) return;
    const Json& rows = shownRows();
    const Mode m = mode();
    const bool busy = m == Mode::Catalog ? _controller->catalogLoading()
                      : m == Mode::Keyword ? _controller->mediaSearching()
                                           : _controller->loading() && _controller->items().empty();
    // Rows win over a running load: with 20 cards on show a refresh leaves them in place. With no
    // rows the running load decides between the spinner and the empty text.
    _shown = busy && rows.empty() ? Shown::Loading : rows.empty() ? Shown::Empty : Shown::Grid;
    _loading->setVisible(_shown == Shown::Loading);
    _empty->setVisible(_shown == Shown::Empty);
    _empty->setText(emptyText());
    _model->setRows(rows);
    _footer->setVisible(footerVisible());
    const QString footer = footerText();
    _footerText->setText(footer);
    // Spinner and text exclude each other, and the emptiness of the text is the only switch
    // between them.
    _footerSpinner->setVisible(footer.isEmpty());
    _footerText->setVisible(!footer.isEmpty());
}

// The scroll bar reports every small movement, so the test of loading() keeps a running load from
// being followed by a second one.
void DiscoverTab::onScrolled() {
    if (!_controller || !_controller->hasMore() || _controller->loading()) return;
    const QScrollBar* bar = _grid->verticalScrollBar();
    // With a maximum of 2000 the next page is asked for from 1700 on. If the maximum is below 300,
    // the first movement is already enough.
    if (bar->value() >= bar->maximum() - kLoadAheadPx) runDetached(_controller->loadMore());
}

void DiscoverTab::openCard(int row) {
    // The grid's rows date from the last redraw, while the controller's list may have become
    // shorter since. Row 19 of a list that now holds 10 is ignored.
    if (!_controller || row < 0 || row >= int(shownRows().size())) return;
    runDetached(_showMediaDetail(this, *_controller, shownRows()[std::size_t(row)]));
}

void DiscoverTab::tapStar(int row) {
    if (!_controller || row < 0 || row >= int(shownRows().size())) return;
    // By the card's id and type: the row may have moved by the time the answer comes.
    const auto media = MediaRef::of(shownRows()[std::size_t(row)]);
    // A row from which no media reference can be made cannot be toggled, so the tap does nothing.
    if (!media) return;
    // Only in Browse mode do the rows come from the controller's own items(); in the other modes
    // the toggle goes by media id, as on the detail page.
    if (mode() == Mode::Browse) runDetached(_controller->toggleFavorite(*media));
    else runDetached(_controller->toggleFavoriteByMediaId(*media));
}

// The namespace has to be written out, since inside the class the plain name finds this method and
// not the free function.
void DiscoverTab::toggleSubscription(int row) {
    if (_controller && row >= 0 && row < int(shownRows().size())) discover::toggleSubscription(*_controller, shownRows()[std::size_t(row)]);
}

// The same range check and the same written-out namespace as in toggleSubscription() apply here;
// the tab itself is also passed as the widget the search starts from.
void DiscoverTab::searchTrackers(int row) {
    if (_controller && row >= 0 && row < int(shownRows().size())) discover::searchTrackers(this, *_controller, shownRows()[std::size_t(row)]);
}

// The position is in screen coordinates and is passed on as it is; the menu is made for the row as
// it stands at this moment.
void DiscoverTab::showCardMenu(int row, const QPoint& globalPos) {
    if (!_controller || row < 0 || row >= int(shownRows().size())) return;
    _cardMenu = openMediaCardMenu(this, *_controller, shownRows()[std::size_t(row)], globalPos);
}

}  // namespace nas::discover

#include "moc_discover_browse_tab.cpp"
