/*
 * Shows a scrolling dashboard of greeting, application tiles, load tiles and disk tiles, and keeps
 * it current by polling the server's status. Each poll runs load(), which stores the answer or a
 * stale notice and then asks for a refresh. Refreshes are gathered into one deferred pass that
 * does the least it can: write new figures into existing tiles, else replace a section, else
 * rebuild everything. The first resize builds the sections, and until then refreshes do nothing.
 * The _built members record what the current widgets were made for and must be updated with them.
 */
#include "features/home/home_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/home/home_tiles.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_visuals.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace nas {

namespace {

// homeTileWidth subtracts the same 16 per gap, so the two have to change together.
constexpr int kGap = 16;
// The tile's margins (14 each side) and the card's own border.
constexpr int kTilePadding = 30;

QWidget* sectionTitle(const QString& text) { return ui::makeLabel(text, 16, QFont::DemiBold, ui::NasTextColor::onSurface()); }

// Lays widgets out in rows of `columns`.
QWidget* wrapRow(const std::vector<QWidget*>& items, int columns, int gap) {
    auto* host = new QWidget;
    auto* grid = new QGridLayout(host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    for (size_t i = 0; i < items.size(); ++i) {
        grid->addWidget(items[i], int(i) / columns, int(i) % columns, Qt::AlignLeft | Qt::AlignTop);
    }
    // The extra empty column takes the spare width, so the items stay packed at the left instead
    // of spreading out.
    grid->setColumnStretch(columns, 1);
    return host;
}

}  // namespace

HomePage::HomePage(ApiSession& session, SettingsStore& settings, std::function<void(const QString&)> openApp,
                   std::chrono::milliseconds refreshInterval, QWidget* parent)
    : QScrollArea(parent), _session(session), _settings(settings), _openApp(std::move(openApp)),
      _polls(new ui::NasPollTimer(this, refreshInterval, [this] { return load(); })) {
    setObjectName("homePage");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Read once here; later moves update this copy and the stored text together in moveApp.
    _savedOrder = parseSavedAppOrder(_settings.getString(kOrderKey));
    // The sections are built once the page has its width (its first resize comes before its first paint): built
    // now, they would be laid out for a width the page never has and built again.
    ui::onLanguageChange(this, [this] { scheduleRefresh(true); });
    // The greeting carries the server's welcome text, which may arrive after the page is built.
    connect(&_session, &ApiSession::serverInfoChanged, this, [this] { scheduleRefresh(true); });
    refresh();
}

void HomePage::preloadFonts(const QWidget* host) {
    const QStringList titles{nas::tr("home.apps"), nas::tr("home.systemStatus"), nas::tr("home.disks")};
    // The sizes and weights below repeat those of labels built on this page, such as 26 bold for
    // the greeting and 16 demi-bold for section titles, so a change to a label's font belongs here
    // too.
    const QString figures = QStringLiteral("0123456789 %./ GB TB");
    ui::preloadFont(ui::fontIn(host, 26, QFont::Bold), {nas::tr("home.greeting")});
    ui::preloadFont(ui::fontIn(host, 16, QFont::DemiBold), titles);
    ui::preloadFont(ui::fontIn(host, 13, QFont::Medium), titles);
    ui::preloadFont(ui::fontIn(host, 13, QFont::Normal), titles);
    ui::preloadFont(ui::fontIn(host, 18, QFont::Bold), {figures});
    ui::preloadFont(ui::fontIn(host, 12, QFont::Normal), {nas::tr("home.noDisks"), figures});
}

QString HomePage::greeting() const {
    // The server's welcome text replaces the built-in greeting, and the user's name is worked into
    // whichever was chosen.
    const QString text = _session.welcome().isEmpty() ? nas::tr("home.greeting") : _session.welcome();
    const QString name = _session.userName().value_or(QString());
    if (name.isEmpty()) return text;
    return nas::tr("home.greetingWithName", {{"greeting", text}, {"name", name}});
}

// Measured on the viewport, so a scroll bar that takes up room counts: 599 is compact, 600 is not.
bool HomePage::isCompact() const { return viewport()->width() < 600; }

void HomePage::setViewMode(const QString& mode) {
    _viewMode = mode;
    // The mode is part of the apps arrangement, so the refresh replaces just the apps section
    // unless something else changed too.
    scheduleRefresh();
}

void HomePage::moveApp(const QString& dragged, const QString& target) {
    // The move is worked out on the order the tiles are built from, not on the saved one, so an
    // app that was never saved can be dragged as well. The whole resulting order is then saved.
    const std::optional<QStringList> next = movedAppOrder(appIds(), dragged, target);
    if (!next) return;
    _savedOrder = *next;
    scheduleRefresh();
    // The page shows the new order without waiting for the write to finish.
    runDetached(_settings.setString(kOrderKey, _savedOrder.join(',')));
}

void HomePage::refresh() { _polls->pollNow(); }

QCoro::Task<void> HomePage::load() {
    // The page can be destroyed while the request is under way. The guarded pointer becomes null
    // then, and it is checked after the wait before any member is touched.
    QPointer<HomePage> self(this);
    // Holding a share of the client keeps it alive until the answer arrives, whatever the session
    // does with its own pointer meanwhile.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        const Json answer = co_await client->systemMonitor();
        if (!self) co_return;
        // A malformed answer throws before the assignment, so the last good status stays on show
        // and the failure is handled like a failed request.
        _status = HomeStatus::fromAnswer(answer);
    } catch (...) {
        // Kept for later, so that success and failure go through the same check for a destroyed
        // page and the same refresh at the end.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // What is shown stays, marked as old, with the reason.
        // Worded at each show, so that a language switch tells it in the new language.
        _staleNotice = LiveText::wordedBy([failure, since = _updatedAt] {
            const QString reason = errorMessageOf(failure);
            return since ? nas::tr("home.stale", {{"time", QLocale().toString(since->time(), QLocale::ShortFormat)}, {"reason", reason}})
                         : nas::tr("home.statusFailed", {{"reason", reason}});
        });
    } else {
        _updatedAt = QDateTime::currentDateTime();
        _staleNotice.reset();
    }
    // Cleared after a failure too, so the spinner goes away and the notice takes over.
    _loading = false;
    scheduleRefresh();
}

void HomePage::scheduleRefresh(bool whole) {
    // A request for a whole rebuild sticks until the pass runs: a plain request before or after it
    // in the same turn cannot weaken it.
    _wholePending = _wholePending || whole;
    if (_refreshPending) return;
    _refreshPending = true;
    // Deferred: a drop or a button press may come from a widget that the refresh replaces.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work starts, so a request made during the refresh queues another pass
        // instead of being lost. The flag for a whole rebuild is likewise taken and reset before
        // the call.
        _refreshPending = false;
        refreshSections(std::exchange(_wholePending, false));
    });
}

void HomePage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (!_column) {
        rebuild();
        // Looked at again once the scroll bar has come or gone with the content.
        scheduleRefresh();
        return;
    }
    // A change of height alone keeps the viewport's width and needs no new layout.
    if (viewport()->width() != _builtWidth) scheduleRefresh();
}

double HomePage::contentWidth() const {
    const QMarginsF padding = ui::nasStyle(this)->pagePadding;
    // Padding wider than the viewport would give a negative width, so the result stops at zero.
    return std::max(0.0, viewport()->width() - padding.left() - padding.right());
}

QString HomePage::appsArrangement(double w, bool compact) const {
    // Serves as a key for the apps section: equal text means the tiles would come out the same, so
    // they are kept. Anything new that affects their layout has to be added here. The last two
    // texts go in with one call, so a percent sign in an id is not taken for a placeholder.
    return QStringLiteral("%1|%2|%3|%4").arg(w).arg(compact).arg(_viewMode, appIds().join(','));
}

void HomePage::refreshSections(bool whole) {
    if (!_column) return;  // the first resize builds them
    const bool compact = isCompact();
    // The compact form puts the sections in another order.
    if (whole || compact != _builtCompact) return rebuild();
    _builtWidth = viewport()->width();
    const double w = contentWidth();
    if (appsArrangement(w, compact) != _builtApps) replaceSection(_apps, buildApps(w, compact));
    // Exact comparison works because the stored value came from the same calculation. Cards have
    // fixed widths, so another width means new cards even when the figures could be written in
    // place.
    const bool sameWidth = w == _builtContentWidth;
    // The new section is built before replaceSection runs, so _loadTiles and _staleLabel already
    // point into it when the old one is discarded.
    if (!sameWidth || !showStatusInPlace()) replaceSection(_statusSection, buildStatus(w));
    if (!sameWidth || !showDisksInPlace()) replaceSection(_disksSection, buildDisks(w));
    _builtContentWidth = w;
    if (!_loading && _spinner) {
        _column->removeWidget(_spinner);
        ui::discardWidget(_spinner);
        _spinner = nullptr;
    }
}

void HomePage::replaceSection(QWidget*& section, QWidget* fresh) {
    // The section must be in the column. replaceWidget hands back the old layout item, which the
    // caller owns; deleting it does not delete the widget, so that is discarded separately. The
    // member is passed by reference and ends up holding the new section.
    delete _column->replaceWidget(section, fresh);
    ui::discardWidget(section);
    section = fresh;
    // Shown at once, so that no frame goes without the section.
    fresh->show();
}

bool HomePage::showStatusInPlace() {
    const std::vector<HomeTile> load = homeLoadTiles(_status);
    // The notice has its own label above the tiles, so its coming or going changes the section's
    // structure and calls for a new one.
    if (load.size() != _loadTiles.size() || _staleNotice.has_value() != (_staleLabel != nullptr)) return false;
    // All tiles are checked before the first is changed, so a false answer leaves the section as
    // it was.
    for (size_t i = 0; i < load.size(); ++i)
        if (!_loadTiles[i]->hasPartsOf(load[i])) return false;
    for (size_t i = 0; i < load.size(); ++i) _loadTiles[i]->setTile(load[i], _staleNotice.has_value());
    if (_staleLabel && _staleLabel->text() != *_staleNotice) _staleLabel->setText(*_staleNotice);
    return true;
}

bool HomePage::showDisksInPlace() {
    // Tiles match disks by position, not by mount. With no disks before and after, both loops are
    // empty and the text saying so stays in place.
    if (_status.disks.size() != _diskTiles.size()) return false;
    std::vector<HomeTile> disks;
    for (const Json& disk : _status.disks) disks.push_back(homeDiskTile(disk));
    for (size_t i = 0; i < disks.size(); ++i)
        if (!_diskTiles[i]->hasPartsOf(disks[i])) return false;
    for (size_t i = 0; i < disks.size(); ++i) _diskTiles[i]->setTile(disks[i], _staleNotice.has_value());
    return true;
}

void HomePage::rebuild() {
    _builtWidth = viewport()->width();
    const QMarginsF padding = ui::nasStyle(this)->pagePadding;
    const double w = contentWidth();
    const bool compact = isCompact();
    auto* content = new QWidget;
    content->setObjectName("homeContent");
    // From here on _column belongs to the new content; the previous layout goes with the old
    // content widget.
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(padding.toMargins());
    _column->setSpacing(20);
    auto* hello = ui::makeLabel(greeting(), 26, QFont::Bold, ui::NasTextColor::onSurface());
    hello->setObjectName("homeGreeting");
    hello->setWrapping(true);  // the server's welcome text can be long; a narrow window shows all of it
    _column->addWidget(hello);
    _apps = buildApps(w, compact);
    _statusSection = buildStatus(w);
    _disksSection = buildDisks(w);
    for (QWidget* section : compact ? std::vector<QWidget*>{_apps, _statusSection, _disksSection}
                                    : std::vector<QWidget*>{_statusSection, _disksSection, _apps}) {
        _column->addWidget(section);
    }
    // An earlier spinner is a child of the old content and is deleted with it, so the pointer is
    // just dropped.
    _spinner = nullptr;
    if (_loading) {
        _spinner = new ui::NasSpinner(20, 2.5);
        _spinner->setObjectName("homeSpinner");
        _column->addWidget(_spinner, 0, Qt::AlignHCenter);
    }
    _column->addStretch(1);
    _builtCompact = compact;
    _builtContentWidth = w;
    // Read before the swap, because the bar's range follows the content. Setting it afterwards
    // clamps to the new range if the page became shorter.
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    // takeWidget passes the old content to the caller; otherwise setWidget would delete it on the
    // spot, even with one of its events still running.
    QWidget* old = takeWidget();
    setWidget(content);
    if (old) old->deleteLater();
    verticalScrollBar()->setValue(scroll);
}

QWidget* HomePage::buildApps(double w, bool compact) {
    _builtApps = appsArrangement(w, compact);
    auto* section = new QWidget;
    section->setObjectName("homeApps");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionTitle(nas::tr("home.apps")), 1);
    for (const auto& [mode, icon, tip] : {std::tuple{QStringLiteral("grid"), AppVisuals::kAppsGrid, "home.viewGrid"},
                                         std::tuple{QStringLiteral("list"), ui::NasIcon::viewList, "home.viewList"}}) {
        ui::NasIconButton::Look look;
        if (_viewMode == mode) look.iconColor = ui::NasTextColor::primary();
        auto* button = new ui::NasIconButton(icon, look, nas::tr(QLatin1String(tip)), [this, m = mode] { setViewMode(m); });
        button->setObjectName("view:" + mode);
        header->addWidget(button);
    }
    column->addLayout(header);

    const QStringList ids = appIds();
    // Both helpers capture ids by value, as the handlers outlive this call. For a drop the target
    // is fixed now and the dragged id arrives with the drop.
    const auto open = [this](const QString& id) { return [this, id] { _openApp(id); }; };
    const auto drop = [this](const QString& target) {
        return [this, target](const QString& dragged) { moveApp(dragged, target); };
    };
    if (_viewMode == "list") {
        QList<AppGroup> order;
        // Groups appear in the order of their first app. If a and c share a group and b has
        // another, the order a, b, c shows a and c first, then b. These tiles get no drop handler,
        // so reordering is done in the grid.
        for (const QString& id : ids) {
            const AppGroup g = AppVisuals::groupOf(id);
            if (!order.contains(g)) order << g;
        }
        // Adding one gap to the width accounts for the last tile having none after it: 800 gives
        // 816 / 116, so 7 tiles, which take 796. At least one tile stays per row.
        const int perRow = std::max(1, int((w + kGap) / (100 + kGap)));
        for (AppGroup g : order) {
            column->addWidget(ui::makeLabel(nas::tr(appGroupI18nKey(g)), 13, QFont::Medium, ui::NasTextColor::secondary()));
            std::vector<QWidget*> tiles;
            for (const QString& id : ids) {
                if (AppVisuals::groupOf(id) == g) tiles.push_back(new HomeAppTile(id, 100, 80, false, open(id), {}));
            }
            column->addWidget(wrapRow(tiles, perRow, kGap));
        }
        return section;
    }
    const int gap = compact ? 6 : kGap;
    // The 18 is the three gaps of 6 between four tiles, and the half unit leaves slack for
    // rounding. A width of 300 gives tiles of 70 and a box of 52; a width of 360 gives 85 and a
    // box held at 58.
    const double tileWidth = compact ? std::max(56.0, (w - 18) / 4 - 0.5) : 100;
    const double box = compact ? std::clamp(tileWidth - 18, 40.0, 58.0) : 80;
    const int perRow = compact ? 4 : std::max(1, int((w + gap) / (tileWidth + gap)));
    std::vector<QWidget*> tiles;
    for (const QString& id : ids) tiles.push_back(new HomeAppTile(id, tileWidth, box, true, open(id), drop(id)));
    column->addWidget(wrapRow(tiles, perRow, gap));
    return section;
}

QWidget* HomePage::buildStatus(double w) {
    auto* section = new QWidget;
    section->setObjectName("homeStatus");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle(nas::tr("home.systemStatus")));
    // Reset first, since showStatusInPlace takes a non-null label as proof that the notice is on
    // show.
    _staleLabel = nullptr;
    if (_staleNotice) {
        auto* notice = ui::makeLabel(*_staleNotice, 13, QFont::Normal, ui::NasTextColor::danger());
        notice->setObjectName("homeStale");
        // The reason inside the notice is shown character for character, even if it contains
        // something that looks like markup.
        notice->setTextFormat(Qt::PlainText);
        notice->setWrapping(true);
        column->addWidget(notice);
        _staleLabel = notice;
    }
    const int columns = homeStatusColumns(w);
    const double width = homeTileWidth(w, columns, 118);
    // One icon per tile of homeLoadTiles, in the same order; a fourth tile there needs a fourth
    // icon here, or the index runs past the array.
    const ui::NasIcon icons[] = {ui::NasIcon::memory, ui::NasIcon::developerBoard, ui::NasIcon::storage};
    std::vector<QWidget*> tiles;
    const std::vector<HomeTile> load = homeLoadTiles(_status);
    _loadTiles.clear();
    for (size_t i = 0; i < load.size(); ++i) {
        // At a width of 1000 the card is cut from 153.3 to 153 and its content gets 153 - 30 =
        // 123. Cutting rather than rounding keeps a row within its width.
        auto* tile = new HomeTileContent(load[i], icons[i], int(width) - kTilePadding, _staleNotice.has_value());
        _loadTiles.push_back(tile);
        auto* card = new ui::NasCard(tile, [this] { _openApp("monitor"); }, QMargins(14, 12, 14, 12));
        card->setObjectName(QStringLiteral("loadTile:%1").arg(i));
        card->setFixedWidth(int(width));
        tiles.push_back(card);
    }
    column->addWidget(wrapRow(tiles, columns, kGap));
    return section;
}

QWidget* HomePage::buildDisks(double w) {
    auto* section = new QWidget;
    section->setObjectName("homeDisks");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sectionTitle(nas::tr("home.disks")));
    // Cleared before the early return, so that showDisksInPlace compares against no tiles while
    // the section shows only a text.
    _diskTiles.clear();
    if (_status.disks.empty()) {
        auto* none = ui::makeLabel(nas::tr("home.noDisks"), 13, QFont::Normal, ui::NasTextColor::secondary());
        none->setObjectName("homeNoDisks");
        column->addWidget(none);
        return section;
    }
    const int columns = homeDiskColumns(w);
    const double width = homeTileWidth(w, columns, 150);
    std::vector<QWidget*> tiles;
    for (const Json& disk : _status.disks) {
        auto* tile = new HomeTileContent(homeDiskTile(disk), ui::NasIcon::storageBox, int(width) - kTilePadding, _staleNotice.has_value());
        _diskTiles.push_back(tile);
        // Disk cards get an empty handler, whereas the load cards open the monitor app.
        auto* card = new ui::NasCard(tile, {}, QMargins(14, 12, 14, 12));
        card->setObjectName("diskTile");
        card->setFixedWidth(int(width));
        tiles.push_back(card);
    }
    column->addWidget(wrapRow(tiles, columns, kGap));
    return section;
}

}  // namespace nas

#include "moc_home_page.cpp"
