/*
 * Builds the photo home page: one load fetches the summary, the recent photos and two years of
 * memory books, and rebuild() turns what is stored into a loading state, an error state or a
 * scrolling column of sections. After a load the body is built only as far as the first screen and
 * held in _waitingBody until its turn to be shown; a timer then adds the remaining sections.
 * rebuild() cancels such pending work before it starts anew, and a ticket keeps an overtaken load
 * from applying its answer. Presses lead out through navigate() or into the viewer.
 */
#include "features/photo/photo_home_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/photo_home_model.h"
#include "features/photo/photo_home_widgets.h"
#include "features/photo/photo_shot_time_card.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_pressable.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/later_page_show.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace nas {
namespace {

using nas::t;
QString num(qint64 n) { return QString::number(n); }

constexpr int kMargin = 20;
constexpr int kHomeBodyTop = 16;
constexpr int kSectionSpacing = 14;
constexpr int kCardPadding = 16;
const QColor kTeal(0x14, 0xB8, 0xA6);
const QColor kOrange(0xF9, 0x73, 0x16);

// Which of the width-dependent arrangements a content width gives (side by side; ring beside its legend).
int arrangementOf(int contentWidth) {
    // Two independent bits, 1 for side by side and 2 for the ring beside its legend, so the result
    // runs from 0 to 3. The second test takes off the padding on both sides of the card first, so
    // it turns at a content width of 560 + 32 = 592.
    return (contentWidth >= PhotoHomePage::kSideBySideWidth ? 1 : 0) + (contentWidth - 2 * kCardPadding >= 560 ? 2 : 0);
}

// A recent photo: its cover, and a press opens it in the viewer.
class RecentPhotoTile : public ui::NasPressable {
public:
    RecentPhotoTile(ui::NasCoverImage* cover, std::function<void()> onPressed) : ui::NasPressable(std::move(onPressed)) {
        cover->setParent(this);
        // The cover lets mouse events through, so that a press on the picture reaches the tile
        // beneath it.
        cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(cover->size());
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Left empty so that the base class paints nothing; the cover is a child widget and paints
    // itself.
    void paintEvent(QPaintEvent*) override {}
};

QWidget* figure(const QString& text, const char* name) {
    ui::NasElidedLabel* label = ui::makeLabel(text, 15, QFont::Bold, ui::NasTextColor::onSurface());
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace

PhotoHomePage::PhotoHomePage(PhotoContext context, bool embedded, std::function<void(const QString&)> onNavigate, QWidget* parent)
    : QWidget(parent), _context(context), _embedded(embedded), _onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("photoHomePage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Sections below the first screen come one a turn.
    _sectionTimer = new QTimer(this);
    // Each timeout adds one section and arms the timer again only while there are more to come.
    _sectionTimer->setSingleShot(true);
    _sectionTimer->setInterval(1);
    connect(_sectionTimer, &QTimer::timeout, this, [this] {
        // A room of 1 lets in one section that has widgets: the spacing of its first widget alone
        // brings the room below 0. Sections with nothing to show are passed over in the same turn.
        addSections(1);
        addNextSectionLater();
    });
    // The callback puts the waiting body in place first, so that _content already names the new
    // widget when it is returned.
    _laterShow = new LaterPageShow(this, [this] {
        showWaitingBody();
        return _content;
    });
    // Texts are looked up while the widgets are built, so another language needs new widgets. They
    // are made from the data already held, without asking the server again.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    reload();
}

// Nobody waits for the load; load() catches its own request failures and copes with the page going
// away or a newer load starting.
void PhotoHomePage::reload() { runDetached(load()); }

void PhotoHomePage::navigate(const QString& id) {
    // The callback may be empty, and a press then does nothing.
    if (_onNavigate) _onNavigate(id);
}

// The list's own width: the page less the scroll bar (always shown) and the margins.
int PhotoHomePage::contentWidth() const { return width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2 * kMargin; }

QCoro::Task<void> PhotoHomePage::load() {
    // The page may be deleted while a request is awaited. self turns null then, and it has to be
    // tested before any member is touched after an await.
    QPointer<PhotoHomePage> self(this);
    // Taking a ticket puts any load still under way out of date: of two quick refreshes only the
    // second applies its answer, even if the first one finishes later.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    // Puts up the loading state, and with that drops the old body and any sections still to be
    // added to it.
    rebuild();
    // A shared pointer of its own keeps the client alive across the awaits, whatever becomes of
    // the page meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoHomeSummary summary = co_await client->photoHomeSummary();
        PhotoTimelineResponse recent = co_await client->photoTimeline(8);
        const int year = QDate::currentDate().year();
        // Both books are asked for at once; this year's comes first.
        QCoro::Task<PhotoChapterBook> thisYearTask = client->photoChapterBook(year);
        QCoro::Task<PhotoChapterBook> lastYearTask = client->photoChapterBook(year - 1);
        PhotoChapterBook thisYear = co_await std::move(thisYearTask);
        PhotoChapterBook lastYear = co_await std::move(lastYearTask);
        // The seed follows the clock, so a refresh can bring up other days of equal score.
        const quint64 seed = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000;
        std::vector<PhotoChapterPage> memories = chooseNewMemories(thisYear.days, lastYear.days, seed);
        // The answers stay in locals up to here and are stored together, with no await in between.
        // A request that fails half way therefore leaves the earlier data untouched, and the
        // members never hold parts of two loads.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _summary = std::move(summary);
        _recent = std::move(recent.items);
        _newMemories = std::move(memories);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The failure of an overtaken load is dropped as well, so that it can't cover the newer
        // load's state with an error.
        if (!self || !_loads.isLatest(ticket)) co_return;
        _error = failure;
    }
    // Has to be cleared before the rebuild, which would otherwise choose the loading state again.
    _loading = false;
    // The list starts at the top here, so what lies below the first screen can come on the turns after.
    rebuild(true);
}

void PhotoHomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The sections are built for one arrangement, so the body is made anew only when a resize
    // changes it; other resizes are left to the layouts. The loading and error states don't depend
    // on the arrangement and are left alone.
    if (_summary && !_loading && !_error && arrangementOf(contentWidth()) != _builtFor) ui::rebuildKeepingScroll(this, [this] { rebuild(); });
}

// The order of the sections from top to bottom. addSections() walks this table by index, and a
// section may return no widgets when it has nothing to show.
const std::array<PhotoHomePage::Section, 7> PhotoHomePage::kSections = {
    &PhotoHomePage::recentSection,    &PhotoHomePage::onThisDaySection, &PhotoHomePage::newMemoriesSection,    &PhotoHomePage::promptSection,
    &PhotoHomePage::librarySection,   &PhotoHomePage::shotTimeSection,  &PhotoHomePage::footprintPeopleSection,
};

// True while a body waits to be shown or the column shown has sections to come. _column is null
// for an empty library and once the sections have run out.
bool PhotoHomePage::filling() const { return _waitingBody || (_column && _nextSection < kSections.size()); }

void PhotoHomePage::rebuild(bool firstScreenFirst) {
    // A body or sections still waiting belong to what is being replaced.
    _laterShow->stop();
    _waitingBody.reset();
    _sectionTimer->stop();
    // Points into the body about to be replaced. Once it is null, a call left over from
    // showWaitingBody() finds no old column to add to.
    _column = nullptr;
    QWidget* next = nullptr;
    if (_loading) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        auto* area = photoScroll(buildBody(firstScreenFirst));
        area->setObjectName(QStringLiteral("homeScroll"));
        // A short page scrolls all the same, so that the pull works on it.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ui::PullToRefresh::install(area, [this] { reload(); });
        next = area;
    }
    // Building, laying out and painting the first screen are a turn each (the loading state stays on screen till then).
    if (firstScreenFirst && !_loading && !_error) {
        // _waitingBody owns the body while it is in no window, so a rebuild in the meantime can
        // simply reset it. showWaitingBody() releases it into the page.
        _waitingBody.reset(next);
        _laterShow->start();
        return;
    }
    // The loading and error states go in at once, and so does a body that is rebuilt in full for a
    // new language or arrangement.
    ui::replaceChild(this, _content, next);
}

void PhotoHomePage::showWaitingBody() {
    ui::replaceChild(this, _content, _waitingBody.release());
    // Shown and laid out in this turn, painted on later ones (see LaterPageShow); the sections below start on the
    // turns after this one.
    _content->show();
    layout()->activate();
    // With the page as its context, the call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, [this] { addNextSectionLater(); });
}

// One a turn, each after the paint of what came before. A timer rather than a queued call: the event loop paints and
// reads input before it fires.
void PhotoHomePage::addNextSectionLater() {
    // When the last section is in, filling() is false and the chain of timeouts ends here.
    if (filling()) _sectionTimer->start();
}

// The object name joins key and target, as in "photo.home.viewStorage>folders", so buttons that
// lead to the same place can still be told apart by their key.
QWidget* PhotoHomePage::textButton(const char* key, const QString& target) {
    auto* button = new PhotoTextButton(ui::NasIcon::none, t(key), [this, target] { navigate(target); });
    button->setObjectName(QStringLiteral("%1>%2").arg(QLatin1String(key), target));
    return button;
}

QWidget* PhotoHomePage::sectionHeader(const char* titleKey, const char* subtitleKey, const QString& target) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ui::makeLabel(t(titleKey), 17, QFont::DemiBold, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(t(subtitleKey), 12, QFont::Normal, ui::NasTextColor::secondary()));
    // The texts take the spare width, which keeps the button at the end of the row.
    line->addLayout(texts, 1);
    auto* all = new PhotoTextButton(ui::NasIcon::none, t("photo.home.viewAll"), [this, target] { navigate(target); });
    // The headers share one button text, so it is the target that tells these buttons apart.
    all->setObjectName(QStringLiteral("viewAll>") + target);
    line->addWidget(all, 0, Qt::AlignBottom);
    return row;
}

QWidget* PhotoHomePage::buildBody(bool firstScreenFirst) {
    // Noted before any section is built, because shotTimeSection() and footprintPeopleSection()
    // read _builtWidth and may run turns later. Keeping the width here makes all sections of one
    // body use the same one, and resizeEvent() compares against _builtFor.
    _builtWidth = contentWidth();
    _builtFor = arrangementOf(_builtWidth);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("homeBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kMargin, kHomeBodyTop, kMargin, 24);
    column->setSpacing(kSectionSpacing);
    // The wheel pull of the list refreshes, and so does this button.
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* search = new PhotoHomeSearchBar([this] { navigate(QStringLiteral("timeline")); });
    top->addWidget(search, 1);
    auto* refresh = new ui::NasRefreshButton([this] { reload(); });
    refresh->setObjectName(QStringLiteral("homeRefresh"));
    top->addWidget(refresh);
    column->addLayout(top);
    // _summary must hold a value here: rebuild() comes this far only when no load is running and
    // the last one succeeded. With no photos _column stays null, so no section follows the card.
    if (_summary->library.photos == 0) {
        column->addWidget(emptyCard());
        column->addStretch(1);
        return body;
    }
    // The sections go above the stretch, which keeps a short list at the top while more of it is still to come.
    column->addStretch(1);
    _column = column;
    _nextSection = 0;
    // What starts within the page's height is built now, the sections below it one a turn after.
    const int topHeight = kHomeBodyTop + std::max(search->sizeHint().height(), refresh->sizeHint().height());
    // Without firstScreenFirst the room is practically endless, so the sections are all built in
    // this call and the timer has nothing to do.
    addSections(firstScreenFirst ? height() - topHeight : std::numeric_limits<int>::max());
    return body;
}

// Adds whole sections for as long as room is above 0, so the last one may run past it. With a room
// of 100, a section of one widget 120 high leaves 100 - 14 - 120 = -34, and the next section waits
// for another call. A section without widgets uses no room, and the loop goes straight on.
void PhotoHomePage::addSections(int room) {
    while (_column && _nextSection < kSections.size()) {
        if (room <= 0) return;
        const std::vector<QWidget*> widgets = (this->*kSections[_nextSection++])();
        for (QWidget* widget : widgets) {
            // The stretch is the last item, so the index just before it keeps the sections in
            // order. With the top row, one section widget and the stretch the count is 3, and the
            // new widget goes in at 2.
            _column->insertWidget(_column->count() - 1, widget);
            widget->show();  // in this frame, not on the next turn
            room -= kSectionSpacing + widget->sizeHint().height();
        }
    }
    // Reached when no section is left. The null pointer tells filling() and later calls that this
    // body is complete.
    _column = nullptr;
}

std::vector<QWidget*> PhotoHomePage::recentSection() {
    // An empty list leaves out the header too, so that no heading stands over nothing.
    if (_recent.empty()) return {};
    return {sectionHeader("photo.home.recent", "photo.home.recentSub", QStringLiteral("timeline")), recentStrip()};
}

std::vector<QWidget*> PhotoHomePage::onThisDaySection() {
    const std::vector<PhotoHomeOnThisDay>& days = _summary->onThisDay;
    if (days.empty()) return {};
    std::vector<QWidget*> tiles;
    for (size_t i = 0; i < days.size() && i < 4; ++i) {
        const PhotoHomeOnThisDay& day = days[i];
        // The first item's picture stands for the day. A day without items passes no cover but
        // keeps its tile.
        const std::optional<QString> cover = day.items.empty() ? std::nullopt : std::optional<QString>(day.items.front().path);
        auto* tile = new PhotoMemoryTile(_context, cover, countedText(QStringLiteral("photo.home.yearPhotos"), day.photoCount, {{QStringLiteral("year"), num(day.year)}}),
                                         day.date, 240, [this] { navigate(QStringLiteral("onThisDay")); });
        tile->setObjectName(QStringLiteral("onThisDayTile:%1").arg(i));
        tiles.push_back(tile);
    }
    QWidget* row = photoFourColumnRow(tiles);
    row->setObjectName(QStringLiteral("onThisDayRow"));
    return {sectionHeader("photo.home.onThisDay", "photo.home.onThisDaySub", QStringLiteral("onThisDay")), row};
}

std::vector<QWidget*> PhotoHomePage::newMemoriesSection() {
    if (_newMemories.empty()) return {};
    std::vector<QWidget*> tiles;
    // No limit is needed here, since chooseNewMemories() returns four days at most.
    for (const PhotoChapterPage& day : _newMemories) {
        auto* tile = new PhotoMemoryTile(_context, day.cover.path, day.date,
                                         countedText(QStringLiteral("photo.home.memorySub"), day.photoCount, {{QStringLiteral("place"), day.place}}), 176,
                                         [this] { navigate(QStringLiteral("memory")); });
        tile->setObjectName(QStringLiteral("memoryTile:") + day.date);
        tiles.push_back(tile);
    }
    QWidget* row = photoFourColumnRow(tiles);
    row->setObjectName(QStringLiteral("memoryRow"));
    return {sectionHeader("photo.home.newMemories", "photo.home.newMemoriesSub", QStringLiteral("memory")), row};
}

std::vector<QWidget*> PhotoHomePage::promptSection() {
    const int year = QDate::currentDate().year();
    // The target of a prompt serves twice, as the id given to navigate() and as part of the bar's
    // object name.
    const struct {
        ui::NasIcon icon;
        std::optional<QColor> accent;
        const char* title;
        QString subtitle;
        const char* target;
    } prompts[] = {
        {ui::NasIcon::event, kTeal, "photo.home.keepMoment", t("photo.home.keepMomentSub"), "timeline"},
        {ui::NasIcon::insights, std::nullopt, "photo.home.yearRecap", nas::tr(QStringLiteral("photo.home.yearRecapSub"), {{QStringLiteral("year"), num(year)}}), "year"},
        {ui::NasIcon::place, kOrange, "photo.home.mapTime", t("photo.home.mapTimeSub"), "footprint"},
    };
    std::vector<QWidget*> bars;
    for (const auto& p : prompts) {
        // The press comes long after this table is gone, so the lambda captures a string of its
        // own and not p.
        const QString target = QLatin1String(p.target);
        auto* bar = new PhotoPromptBar(p.icon, p.accent, t(p.title), p.subtitle, [this, target] { navigate(target); });
        bar->setObjectName(QStringLiteral("prompt>") + target);
        bars.push_back(bar);
    }
    return bars;
}

std::vector<QWidget*> PhotoHomePage::shotTimeSection() {
    // The content is built for the width inside the card: a body width of 700 leaves 700 - 32 =
    // 668. This is the same width that arrangementOf() holds against 560.
    return {new PhotoHomeCard(buildShotTimeContent(_summary->heat, QDate::currentDate(), _builtWidth - 2 * kCardPadding))};
}

std::vector<QWidget*> PhotoHomePage::footprintPeopleSection() {
    auto* pair = new QWidget;
    // The same threshold as the first bit of arrangementOf(), so a resize across it rebuilds the
    // pair in the other direction.
    const bool sideBySide = _builtWidth >= kSideBySideWidth;
    pair->setObjectName(sideBySide ? QStringLiteral("footPeopleRow") : QStringLiteral("footPeopleColumn"));
    QBoxLayout* pairLayout = sideBySide ? static_cast<QBoxLayout*>(new QHBoxLayout(pair)) : new QVBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(kSectionSpacing);
    pairLayout->addWidget(footprintCard(), 1);
    pairLayout->addWidget(peopleCard(), 1);
    return {pair};
}

QWidget* PhotoHomePage::recentStrip() {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("recentStrip"));
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (size_t i = 0; i < _recent.size(); ++i) {
        auto* image = new ui::NasCoverImage({.url = _context.media().thumbnail(_recent[i].path, 360), .headers = _context.authHeaders(),
                                             .icon = ui::NasIcon::brokenImage, .cacheWidth = 360, .radius = 12},
                                            &_context.loader());
        // The size has to be fixed before the tile is made, because RecentPhotoTile takes over the
        // size the cover has at that moment.
        image->setFixedSize(132, 132);
        // The tile keeps an index and not the photo, so the index is checked against the list as
        // it stands when the press comes.
        auto* tile = new RecentPhotoTile(image, [this, i] {
            if (i < _recent.size()) openPhotoItems(this, _context, _recent, int(i), t("photo.home.recent"));
        });
        tile->setObjectName(QStringLiteral("recentPhoto:%1").arg(i));
        line->addWidget(tile);
    }
    line->addStretch(1);
    auto* area = new QScrollArea;
    ui::makeTransparentScroll(area, strip);
    // The strip keeps its own width and scrolls sideways instead of being squeezed into the page.
    // The area then doesn't size it, so adjustSize() has to, once the tiles are in the layout.
    area->setWidgetResizable(false);
    strip->adjustSize();
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(140);
    return area;
}

std::vector<QWidget*> PhotoHomePage::librarySection() {
    const PhotoHomeLibraryStat& lib = _summary->library;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("libraryCard"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::makeLabel(t("photo.home.library"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(t("photo.home.librarySub"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    head->addLayout(texts, 1);
    head->addWidget(textButton("photo.home.viewStorage", QStringLiteral("folders")));
    column->addLayout(head);
    // The figures flow onto further lines where the card is too narrow for all of them.
    auto* figureRow = new QWidget;
    figureRow->setObjectName(QStringLiteral("libraryFigures"));
    auto* figures = new ui::NasFlowLayout(28, figureRow, 6);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->addWidget(figure(countedText(QStringLiteral("photo.home.stats.photos"), lib.photos, QStringLiteral("count"), num(lib.photos)), "statPhotos"));
    figures->addWidget(figure(nas::tr(QStringLiteral("photo.home.stats.today"), {{QStringLiteral("count"), num(lib.todayNew)}}), "statToday"));
    figures->addWidget(figure(nas::tr(QStringLiteral("photo.home.stats.bytes"), {{QStringLiteral("bytes"), ui::formatBytes(lib.bytes)}}), "statBytes"));
    figures->addWidget(figure(countedText(QStringLiteral("photo.home.stats.videos"), lib.videos), "statVideos"));
    column->addWidget(figureRow);
    return {new PhotoHomeCard(content)};
}

QWidget* PhotoHomePage::footprintCard() {
    const PhotoHomeFootprint& f = _summary->footprint;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("footprintCard"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::makeLabel(t("photo.home.footprint"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(t("photo.home.footprintSub"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    head->addLayout(texts, 1);
    head->addWidget(textButton("photo.home.viewFootprint", QStringLiteral("footprint")));
    column->addLayout(head);
    auto* figures = new QHBoxLayout;
    // Each figure is paired with the key of its caption, so that the three cells share one loop;
    // their equal stretch divides the width among them.
    for (const auto& [value, key] : {std::pair{f.cities, "photo.home.cities"}, std::pair{f.places, "photo.home.places"}, std::pair{f.days, "photo.home.days"}}) {
        auto* cell = new QVBoxLayout;
        cell->addWidget(ui::makeLabel(num(value), 24, QFont::Bold, ui::NasTextColor::onSurface()));
        cell->addWidget(ui::makeLabel(t(key), 12, QFont::Normal, ui::NasTextColor::secondary()));
        figures->addLayout(cell, 1);
    }
    column->addLayout(figures);
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.home.footprintHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    // Lets the hint run onto further lines where the card is narrow.
    hint->setWrapping(true);
    column->addWidget(hint);
    return new PhotoHomeCard(content);
}

QWidget* PhotoHomePage::peopleCard() {
    const PhotoHomePeople& people = _summary->people;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("peopleCard"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(ui::makeLabel(t("photo.home.people"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    texts->addWidget(ui::makeLabel(t("photo.home.peopleSub"), 12, QFont::Normal, ui::NasTextColor::secondary()));
    head->addLayout(texts, 1);
    head->addWidget(textButton("photo.home.allPeople", QStringLiteral("faces")));
    column->addLayout(head);
    if (!people.items.empty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        // Five people at most are shown here; the button above leads to the "faces" page.
        for (size_t i = 0; i < people.items.size() && i < 5; ++i) {
            const PhotoHomePerson& person = people.items[i];
            auto* cell = new QVBoxLayout;
            cell->setSpacing(2);
            // A radius of 26 is half the edge of 52, which makes the square a circle.
            cell->addWidget(photoThumbSquare(_context, person.coverPath,
                                             {.edge = 52, .fetchSize = 480, .decodeWidth = 52, .radius = 26, .failedIcon = ui::NasIcon::personOutline,
                                              .emptyIcon = ui::NasIcon::personOutline, .emptyIconSize = 52}),
                            0, Qt::AlignHCenter);
            // Only a missing name is replaced by the "unnamed" text; a name that is present but
            // empty is shown as it is.
            ui::NasElidedLabel* name = ui::makeLabel(person.name.value_or(t("photo.home.unnamed")), 12, QFont::Medium, ui::NasTextColor::onSurface());
            name->setObjectName(QStringLiteral("personName"));
            name->setAlignment(Qt::AlignHCenter);
            // Caps the label, so that one long name can't widen its cell and push the other people
            // aside.
            name->setMaximumWidth(80);
            cell->addWidget(name, 0, Qt::AlignHCenter);
            ui::NasElidedLabel* count = ui::makeLabel(countedText(QStringLiteral("photo.home.photoCount"), person.size, QStringLiteral("count"), num(person.size)), 11,
                                                      QFont::Normal, ui::NasTextColor::secondary());
            cell->addWidget(count, 0, Qt::AlignHCenter);
            row->addLayout(cell);
        }
        row->addStretch(1);
        column->addLayout(row);
    } else {
        column->addWidget(ui::makeLabel(t("photo.home.noPeople"), 13, QFont::Normal, ui::NasTextColor::secondary()));
    }
    // Stands apart from the choice above, because faces can be pending while no person is listed
    // yet; the line then follows the "noPeople" text.
    if (people.pending > 0) {
        auto* pending = new QHBoxLayout;
        ui::NasElidedLabel* text = ui::makeLabel(countedText(QStringLiteral("photo.home.pendingFaces"), people.pending), 12,
                                                 QFont::Normal, ui::NasTextColor::secondary());
        text->setObjectName(QStringLiteral("pendingFaces"));
        pending->addWidget(text, 1);
        pending->addWidget(textButton("photo.home.confirmNow", QStringLiteral("faces")));
        column->addLayout(pending);
    }
    return new PhotoHomeCard(content);
}

// Takes the place of the sections while the library has no photos. The search bar and the refresh
// button stay above it, so the page can be loaded again once there are some.
QWidget* PhotoHomePage::emptyCard() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("emptyCard"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    column->addWidget(new PhotoIcon(ui::NasIcon::addPhoto, 48), 0, Qt::AlignHCenter);
    ui::NasElidedLabel* title = ui::makeLabel(t("photo.home.empty"), 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    ui::NasElidedLabel* hint = ui::makeLabel(t("photo.home.emptyHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWrapping(true);
    column->addWidget(hint);
    auto* add = new ui::NasButton(t("photo.source.add"), ui::NasButton::Variant::filled, [this] { navigate(QStringLiteral("source")); });
    add->setObjectName(QStringLiteral("photo.source.add>source"));
    column->addWidget(add, 0, Qt::AlignHCenter);
    return new PhotoHomeCard(content);
}

}  // namespace nas

#include "moc_photo_home_page.cpp"
