/*
 * Builds a start page for the photo intelligence features: a row of coloured tiles, a card of
 * people and a grid of further entries. One home summary feeds the people card; the tiles and
 * entries come from constant tables. _load fetches the summary and is given rebuild as its redraw
 * step, and rebuild replaces the whole content according to `_loadState` and `_summary`. Controls
 * that lead elsewhere do so by passing an id to `_onSelect`, so the page does not open the targets
 * itself.
 */
#include "features/photo/intelligence/photo_ai_center_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/surfaces/nas_panel.h"
#include "nas_ui/theme/style_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Holds the translation key, not the text: the table is constant, while the language can change at
// run time, so t() is called when a tile is built.
struct Recall {
    const char* id;
    const char* labelKey;
    QRgb accent;
    ui::NasIcon icon;
};
// The order here is the order on screen. The id is both what `_onSelect` receives and the end of
// the tile's object name, as in "recall:memory", so changing one affects whoever handles that id.
constexpr Recall kRecalls[] = {{"memory", "photo.nav.memory", 0xFF8B5CF6, ui::NasIcon::autoStories},
                               {"tickets", "photo.nav.tickets", 0xFF06B6D4, ui::NasIcon::localActivity},
                               {"year", "photo.nav.year", 0xFFF59E0B, ui::NasIcon::barChart}};

struct Entry {
    ui::NasIcon icon;
    const char* id;
    const char* labelKey;
};
// Filled into the grid line by line in this order: eight entries make lines of 3, 3 and 2, or four
// lines of 2. The ids are passed to `_onSelect` as they stand.
constexpr Entry kEntries[] = {{ui::NasIcon::hub, "relations", "photo.relations.title"},
                              {ui::NasIcon::photoOutline, "scenes", "ui.photo.036"},
                              {ui::NasIcon::sportsSoccer, "activities", "photo.nav.activities"},
                              {ui::NasIcon::rule, "smartRules", "photo.smartRule.title"},
                              {ui::NasIcon::search, "search", "common.search"},
                              {ui::NasIcon::sweep, "cleanup", "photo.nav.similarCleanup"},
                              {ui::NasIcon::gpsFixed, "gps", "photo.nav.gps"},
                              {ui::NasIcon::sentimentSatisfied, "aiSettings", "photo.nav.aiSettings"}};

// A tile tinted with its accent colour: the icon above the label.
class RecallTile : public ui::NasHoverable {
public:
    // Reads `recall` only while constructing and keeps just the colour, so the tile does not
    // depend on the table entry afterwards.
    RecallTile(const Recall& recall, std::function<void()> onTap) : _accent(QColor::fromRgba(recall.accent)) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(12, 14, 12, 14);
        column->setSpacing(6);
        column->addWidget(new PhotoIcon(recall.icon, 26, ui::NasTextColor(_accent)), 0, Qt::AlignLeft);
        ui::NasElidedLabel* name = ui::makeLabel(t(recall.labelKey), 13, QFont::DemiBold, ui::NasTextColor::onSurface());
        name->setWrapping(true);  // a third of a phone is too narrow for "Year in review" on one line
        column->addWidget(name);
        setContent(body);
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The alpha is changed on a copy, so `_accent` itself stays fully opaque.
        QColor tint = _accent;
        tint.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        ui::NasHoverable::paintEvent(event);
    }

private:
    QColor _accent;
};

// The entries, three or two to a line by the width they get.
class EntryGrid : public QWidget {
public:
    // Takes tiles that have no parent yet; adding them to the grid layout makes them children of
    // this widget, which then deletes them. Placing them in three columns at once gives a valid
    // arrangement before the first resize.
    explicit EntryGrid(std::vector<QWidget*> tiles) : _tiles(std::move(tiles)) {
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(0, 0, 0, 0);
        _grid->setSpacing(8);
        place(3);
    }
    int columns() const { return _columns; }

protected:
    // The number of columns follows the new width from the event, so the grid adapts to the space
    // it gets and not to the size of the window.
    void resizeEvent(QResizeEvent* event) override {
        place(PhotoAiCenterPage::entryColumns(event->size().width()));
        QWidget::resizeEvent(event);
    }

private:
    void place(int columns) {
        // Most resizes keep the column count, and this return spares them a new arrangement.
        // `_columns` starts at 0, so the first call from the constructor always gets past it.
        if (columns == _columns) return;
        _columns = columns;
        // removeWidget only takes a tile out of the layout; it stays a child of this widget and
        // can be added again at its new place.
        for (QWidget* tile : _tiles) _grid->removeWidget(tile);
        for (int i = 0; i < int(_tiles.size()); ++i) _grid->addWidget(_tiles[size_t(i)], i / columns, i % columns);
        // Runs over all three columns even when two are used: the third must lose the stretch from
        // an earlier arrangement, or it would go on taking a share of the width.
        for (int c = 0; c < 3; ++c) _grid->setColumnStretch(c, c < columns ? 1 : 0);
    }

    std::vector<QWidget*> _tiles;
    QGridLayout* _grid;
    int _columns = 0;
};

}  // namespace

// `onSelect` must hold a callable, because the taps call it without a check and an empty
// std::function throws. Loading starts last, after the layout and the language hook are in place.
PhotoAiCenterPage::PhotoAiCenterPage(PhotoContext context, std::function<void(const QString&)> onSelect, QWidget* parent)
    : QWidget(parent), _context(context), _onSelect(std::move(onSelect)) {
    setObjectName(QStringLiteral("photoAiCenterPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    runDetached(_load());
}

QCoro::Task<void> PhotoAiCenterPage::_load() {
    // The shared pointer is held here and in `fetch`, so the client stays alive during the request
    // even if the session lets go of it meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    // Named first: a lambda written inside an awaited expression is destroyed twice by GCC 12.
    std::function<void()> redraw = [this] { rebuild(); };
    auto fetch = [client] { return client->photoHomeSummary(); };
    // The only place that sets `_summary`. Until the first answer it is empty, and the people card
    // has to cope with that.
    auto apply = [this](PhotoHomeSummary answer) { _summary = std::move(answer); };
    co_await runPageLoad(this, _loadState, std::move(redraw), std::move(fetch), std::move(apply));
}

// Builds every widget anew, so no pointer to a widget inside the content may be kept across a
// call.
void PhotoAiCenterPage::rebuild() { ui::replaceChild(this, _content, buildPage()); }

QWidget* PhotoAiCenterPage::buildPage() {
    // Loading is tested before the error, so a retry shows the loading state even if an earlier
    // error is still stored.
    if (_loadState.loading) return new ui::NasLoading;
    if (_loadState.error) return new ui::NasErrorState(*_loadState.error, [this] { runDetached(_load()); }, nas::tr(QStringLiteral("common.retry")));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(14);
    column->addWidget(recallRow());
    column->addWidget(peopleCard());
    column->addWidget(entryGrid());
    // Takes up spare height, so that the sections stay together at the top of a tall window.
    column->addStretch(1);
    QScrollArea* scroll = photoScroll(content);
    ui::PullToRefresh::install(scroll, [this] { runDetached(_load()); });
    return scroll;
}

QWidget* PhotoAiCenterPage::recallRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    for (const Recall& recall : kRecalls) {
        const QString id = QLatin1String(recall.id);
        // The id is captured by value as a QString, since the loop variable is gone by the time of
        // a tap.
        auto* tile = new RecallTile(recall, [this, id] { _onSelect(id); });
        tile->setObjectName(QStringLiteral("recall:") + id);
        // Equal stretch gives the tiles equal shares of the line, whatever the length of their
        // labels.
        line->addWidget(tile, 1);
    }
    return row;
}

QWidget* PhotoAiCenterPage::peopleCard() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Has no parent while it is being filled; its labels and button become children of `body` only
    // when addLayout hangs it into `column`.
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::makeLabel(t("photo.home.people"), 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(t("photo.home.peopleSub"), 11, QFont::Normal, ui::NasTextColor::secondary()));
    head->addLayout(texts, 1);
    auto* all = new PhotoTextButton(ui::NasIcon::chevronRight, t("photo.home.allPeople"), [this] { _onSelect(QStringLiteral("faces")); });
    all->setObjectName(QStringLiteral("allPeople"));
    head->addWidget(all);
    column->addLayout(head);
    // Gives the reference below something to bind to when there is no summary, so a missing
    // summary and an empty list take the same path and the stored list is not copied.
    const std::vector<PhotoHomePerson> none;
    const std::vector<PhotoHomePerson>& people = _summary ? _summary->people.items : none;
    if (people.empty()) {
        ui::NasElidedLabel* empty = ui::makeLabel(t("photo.home.noPeople"), 12, QFont::Normal, ui::NasTextColor::secondary());
        empty->setObjectName(QStringLiteral("noPeople"));
        column->addWidget(empty);
    } else {
        auto* strip = new QWidget;
        auto* line = new QHBoxLayout(strip);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        // Shows at most the first 12 people, in the order of the answer. Twelve tiles of 68 with
        // gaps of 6 need 12 * 68 + 11 * 6 = 882 pixels, which is why the strip scrolls sideways.
        for (std::size_t i = 0; i < people.size() && i < 12; ++i) {
            const PhotoHomePerson& person = people[i];
            auto* tile = new ui::NasHoverable;
            tile->setObjectName(QStringLiteral("person"));
            tile->setFixedWidth(68);
            auto* inner = new QWidget;
            auto* lines = new QVBoxLayout(inner);
            lines->setContentsMargins(0, 4, 0, 4);
            lines->setSpacing(2);
            // A radius of 26 is half the edge of 52, which makes the square a circle; the decode
            // width of 104 is twice the edge.
            lines->addWidget(photoThumbSquare(_context, person.coverPath,
                                              {.edge = 52, .fetchSize = 160, .decodeWidth = 104, .radius = 26, .failedIcon = ui::NasIcon::image,
                                               .emptyIcon = ui::NasIcon::personOutline, .emptyIconSize = 28}),
                             0, Qt::AlignHCenter);
            lines->addWidget(ui::makeLabel(person.name ? *person.name : t("photo.home.unnamed"), 12, QFont::DemiBold, ui::NasTextColor::onSurface()));
            lines->addWidget(ui::makeLabel(countedText(QStringLiteral("photo.home.photoCount"), person.size), 11,
                                           QFont::Normal, ui::NasTextColor::secondary()));
            tile->setContent(inner);
            // Every person leads to the same "faces" target as the button above; which person was
            // tapped is not passed on.
            tile->setOnTap([this] { _onSelect(QStringLiteral("faces")); });
            line->addWidget(tile);
        }
        line->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // The strip moves only sideways; its height is fixed below, so a vertical bar would just
        // take width from the tiles.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(strip);
        scroll->setFixedHeight(112);
        // A style without a selector also applies to the widgets inside, so the strip does not
        // cover the panel with a background of its own.
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        column->addWidget(scroll);
    }
    // Counts as 0 without a summary, which leaves out the whole line with its button. The line
    // does not depend on the list above: faces can be pending while no people are shown yet.
    const qint64 pending = _summary ? _summary->people.pending : 0;
    if (pending > 0) {
        auto* row = new QHBoxLayout;
        ui::NasElidedLabel* text = ui::makeLabel(countedText(QStringLiteral("photo.home.pendingFaces"), pending), 12,
                                                 QFont::Normal, ui::NasTextColor::secondary());
        text->setObjectName(QStringLiteral("pendingFaces"));
        row->addWidget(text, 1);
        auto* confirm = new PhotoTextButton(ui::NasIcon::checkCircle, t("photo.home.confirmNow"), [this] { _onSelect(QStringLiteral("faces")); });
        confirm->setObjectName(QStringLiteral("confirmNow"));
        row->addWidget(confirm);
        column->addLayout(row);
    }
    auto* panel = new ui::NasPanel(body, QMargins(14, 12, 14, 12));
    panel->setObjectName(QStringLiteral("aiPeopleCard"));
    return panel;
}

// Makes one panel per table entry and hands them over to EntryGrid, which becomes their parent.
// The tap handler sits on the inner widget, while the object name "entry:" plus id is on the panel
// around it.
QWidget* PhotoAiCenterPage::entryGrid() {
    std::vector<QWidget*> tiles;
    for (const Entry& entry : kEntries) {
        const QString id = QLatin1String(entry.id);
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new PhotoIcon(entry.icon, 22, ui::NasTextColor::onSurface()));
        row->addWidget(ui::makeLabel(t(entry.labelKey), 13, QFont::Normal, ui::NasTextColor::onSurface()), 1);
        auto* tap = new ui::NasHoverable;
        tap->setContent(inner);
        tap->setOnTap([this, id] { _onSelect(id); });
        auto* panel = new ui::NasPanel(tap, QMargins(12, 12, 12, 12));
        panel->setObjectName(QStringLiteral("entry:") + id);
        tiles.push_back(panel);
    }
    auto* grid = new EntryGrid(std::move(tiles));
    grid->setObjectName(QStringLiteral("aiEntryGrid"));
    return grid;
}

}  // namespace nas

#include "moc_photo_ai_center_page.cpp"
