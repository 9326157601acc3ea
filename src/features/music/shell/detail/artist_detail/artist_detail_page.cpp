/*
 * Builds an artist page from one controller: a record block with the introduction, a search field,
 * the album rail, a section bar and the track table. In the wide shape the record block stands
 * beside the rest; in the narrow one everything above the tracks is a single leading widget of the
 * list. Typed text and sort choices go to the controller, and the page reads them back in
 * infoChanged and tracksChanged. Both end in syncTracksPieces, which fills the total, the sort
 * label and the rail's visibility from the controller's current state.
 */
#include "features/music/shell/detail/artist_detail/artist_detail_page.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/sort_menu_items.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/view/artist_album_rail.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "features/music/shell/detail/view/music_detail_formatters.h"
#include "features/music/shell/detail/view/music_detail_registration.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

namespace {

using nas::music::text;

// Serves both to adopt a controller and to unregister it, so the two uses must give the same
// string for one artist.
QString tagOf(const QString& name) { return QStringLiteral("artist_detail::") + name; }

// "9 张专辑 · 120 首", and " · genre" with one.
QString countsLine(const ArtistDetailInfo& info) {
    QString line = countText("music_album_count", info.albumCount) + QStringLiteral(" · ") + countText("music_song_count", info.trackCount);
    if (!info.genre.isEmpty()) line += QStringLiteral(" · ") + info.genre;
    return line;
}


using SortChoice = SortMenuChoice<MusicSubListSortBy, MusicSubListSortOrder>;

}  // namespace

// Falls back to the album label for any other value. The keys match those in openSortMenu, so the
// button reads like the menu entry that was picked.
QString artistSortLabelKey(MusicSubListSortBy sortBy) {
    if (sortBy == MusicSubListSortBy::hot) return QStringLiteral("music_detail_sort_hot");
    if (sortBy == MusicSubListSortBy::title) return QStringLiteral("music_detail_sort_name");
    return QStringLiteral("music_detail_sort_album");
}

ArtistDetailPage::ArtistDetailPage(const QString& artistName, QWidget* parent)
    : ArtistDetailPage(adoptMusicDetailController<ArtistDetailController>(tagOf(artistName),
                                                                          [&] { return std::make_shared<ArtistDetailController>(artistName); }),
                       tagOf(artistName), parent) {}

// The base is built from the parameter because _ctrl isn't initialised yet at that point. start()
// runs last, once the member is set and the overrides below can be reached.
ArtistDetailPage::ArtistDetailPage(std::shared_ptr<ArtistDetailController> controller, QString tag, QWidget* parent)
    : MusicDetailPage(*controller, musicDetailUnregister(controller, std::move(tag)), parent), _ctrl(std::move(controller)) {
    setObjectName(QStringLiteral("artistDetailPage"));
    start();
}

// The record is looked at first: once there is one, failed() no longer matters. Only its absence
// leads to the failure or skeleton view.
MusicDetailPage::Shown ArtistDetailPage::shown() const {
    const auto& info = _ctrl->info();
    if (!info) return _ctrl->failed() ? Shown::failed : Shown::skeleton;
    return info->found ? Shown::layout : Shown::notFound;
}

QString ArtistDetailPage::notFoundText() const { return text("music_detail_artist_not_found"); }

void ArtistDetailPage::retry() { runDetached(_ctrl->load()); }

QWidget* ArtistDetailPage::buildIntro(QMargins padding) {
    _introSection = makeMusicDetailIntro(*_ctrl, _ctrl->info() ? _ctrl->info()->crowd.summary : QString(), padding);
    return _introSection;
}

// Needs a loaded record, which it reads without a check. The introduction is part of this block,
// so infoChanged renews it together with the block and needs no slot for it.
QWidget* ArtistDetailPage::buildSide() {
    const ArtistDetailInfo& info = *_ctrl->info();
    auto* side = new QWidget;
    QVBoxLayout* column = makeMusicDetailSideColumn(side, 20);
    column->addWidget(new MusicDetailCover(info.coverPath, 180, 90, true), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    // Adds the label to the column and returns it, so a caller can go on to name it. Wrapping lets
    // a long artist name run over several lines in the side panel.
    const auto centred = [&](const QString& line, int size, QFont::Weight weight, ui::NasTextColor color) {
        auto* label = ui::makeLabel(line, size, weight, color);
        label->setAlignment(Qt::AlignHCenter);
        label->setWrapping(true);
        column->addWidget(label);
        return label;
    };
    centred(info.name, 22, QFont::Bold, ui::NasTextColor::onSurface())->setObjectName(QStringLiteral("musicDetailName"));
    column->addSpacing(6);
    centred(countsLine(info), 12, QFont::Normal, ui::NasTextColor::secondary());
    if (hasCrowd(info.crowd)) {
        column->addSpacing(4);
        centred(compactCountText("music_listener_count", info.crowd.listeners) + QStringLiteral(" · ") +
                    compactCountText("music_play_count", info.crowd.playcount),
                12,
                QFont::Normal, ui::NasTextColor::secondary());
    }
    column->addSpacing(16);
    _actions = new MusicDetailActionButtons(*_ctrl, {.column = true, .download = true, .copy = false});
    column->addWidget(_actions);
    column->addSpacing(8);
    column->addWidget(buildIntro(QMargins(0, 12, 0, 0)));
    column->addStretch(1);
    return side;
}

// Needs a loaded record, as buildSide does. The listener line joins the facts only when there are
// crowd figures, and it leaves out the play count shown in the wide panel.
QWidget* ArtistDetailPage::buildHeader() {
    const ArtistDetailInfo& info = *_ctrl->info();
    std::vector<QWidget*> facts = {makeMusicDetailTitle(info.name, 20), ui::makeLabel(countsLine(info), 12, QFont::Normal, ui::NasTextColor::secondary())};
    if (hasCrowd(info.crowd))
        facts.push_back(ui::makeLabel(compactCountText("music_listener_count", info.crowd.listeners), 12, QFont::Normal, ui::NasTextColor::secondary()));
    auto* header = new QWidget;
    QVBoxLayout* column = makeMusicDetailNarrowColumn(header, new MusicDetailCover(info.coverPath, 84, 42, true), facts);
    _actions = new MusicDetailActionButtons(*_ctrl, {.column = false, .download = false, .copy = false});
    column->addWidget(_actions);
    column->addWidget(buildIntro(QMargins(0, 12, 0, 4)));
    return header;
}

QWidget* ArtistDetailPage::buildRail() {
    // Copied into the callback by value, so opening an album doesn't depend on this page or its
    // record still being there.
    const QString artist = _ctrl->info() ? _ctrl->info()->name : QString();
    auto* rail = new ArtistAlbumRail(_ctrl->info() ? _ctrl->info()->albums : std::vector<ArtistAlbumItem>(), [artist](const ArtistAlbumItem& album) {
        MusicDetailRouter::instance()->open({MusicDetailKind::album, album.name, artist, 0});
    });
    return rail;
}

QWidget* ArtistDetailPage::buildSearch() {
    // The callbacks hold a QPointer, not the shared pointer, so the field doesn't keep the
    // controller alive; typing after the controller is gone does nothing.
    const QPointer<ArtistDetailController> ctrl(_ctrl.get());
    MusicSearchField::Callbacks callbacks;
    callbacks.onChanged = [ctrl](const QString& typed) {
        if (ctrl) ctrl->onSearchChanged(typed);
    };
    callbacks.onClear = [ctrl] {
        if (ctrl) ctrl->clearSearch();
    };
    _search = new MusicSearchField(textOf("music_detail_search_hint"), callbacks, 38, true);
    _search->setFieldWidth(std::nullopt);
    // Puts the controller's search back into the new field, so a layout built again, say on a
    // change between wide and narrow, keeps what was typed.
    _search->showText(_ctrl->search());
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 12, 16, 8);
    row->addWidget(_search, 1);
    return holder;
}

QWidget* ArtistDetailPage::buildSectionBar() {
    // The title is tied to a text source through kept, while _total and _sort start empty and get
    // their text from syncTracksPieces.
    auto* title = ui::kept(ui::makeLabel(QString(), 14, QFont::Bold, ui::NasTextColor::onSurface()), textOf("music_detail_all_tracks"));
    _total = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _total->setObjectName(QStringLiteral("musicDetailTotal"));
    _sort = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { openSortMenu(); });
    _sort->setObjectName(QStringLiteral("musicDetailSort"));
    _sort->setLeadingIcon(ui::NasIcon::sort, 16);
    _sort->setToolTip(text("music_detail_sort"));
    // The bar must be laid out by a QHBoxLayout, since the cast below isn't checked, and its last
    // item must be the multi-select toggle.
    auto* bar = trackBar({title, _total}, true);
    // The sort button goes before the multi-select toggle.
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    // Inserting at count - 1 takes the last item's place and pushes that item on: with four items
    // the button gets index 3 and the toggle moves to 4.
    row->insertWidget(row->count() - 1, _sort);
    return bar;
}

void ArtistDetailPage::openSortMenu() {
    MusicSubListController* tracks = _ctrl->trackList();
    // Without a track list there is no current sort to mark, and without the button there is
    // nothing to place the menu below.
    if (!tracks || !_sort) return;
    const std::vector<SortChoice> choices = {
        {MusicSubListSortBy::albumOrder, MusicSubListSortOrder::asc, "music_detail_sort_album"},
        {MusicSubListSortBy::hot, MusicSubListSortOrder::desc, "music_detail_sort_hot"},
        {MusicSubListSortBy::title, MusicSubListSortOrder::asc, "music_detail_sort_name"},
    };
    // The menu callback can run after the page has closed, so it holds a guarded pointer instead
    // of this.
    const QPointer<ArtistDetailController> ctrl(_ctrl.get());
    const auto entries = buildSortMenuItems<MusicSubListSortBy, MusicSubListSortOrder>(
        choices, tracks->sortBy(), tracks->sortOrder(), [ctrl](MusicSubListSortBy field, MusicSubListSortOrder) {
            // Passes on the field alone; the order that comes with the choice isn't handed to the
            // controller.
            if (ctrl) ctrl->setSortBy(field);
        });
    showMusicMenuBelow(_sort, entries, QStringLiteral("musicDetailSortMenu"));
}

// Both shapes make the rail, the search field and the section bar before they call
// syncTracksPieces. The order matters: that method skips null pieces, so an earlier call would
// leave the total and the sort button blank.
QWidget* ArtistDetailPage::buildLayout(bool wide) {
    // Kept so that infoChanged can tell a new record from other changes.
    _shownInfo = _ctrl->info();
    MusicSubListController& tracks = *_ctrl->trackList();
    _rail = new MusicDetailSlot(buildRail());
    if (wide) {
        _info = new MusicDetailSlot(buildSide());
        auto* table = new MusicDetailTrackTable(tracks, {.showArtistColumn = false, .showHeader = true, .showAlbumSubtitle = true});
        setTable(table);
        auto* area = new QWidget;
        auto* column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(buildSearch());
        column->addWidget(_rail);
        column->addWidget(buildSectionBar());
        column->addWidget(table, 1);
        column->addWidget(new ui::NasDivider);
        syncTracksPieces();
        return wideRow(_info, std::nullopt, area);
    }
    _info = new MusicDetailSlot(buildHeader());
    auto* leading = new QWidget;
    auto* column = new QVBoxLayout(leading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_info);
    column->addWidget(buildSearch());
    column->addWidget(_rail);
    column->addWidget(buildSectionBar());
    QWidget* end = nullptr;
    // Tests the width of the whole window, not of the page, and only when the layout is built. At
    // phone width an 8 pixel strip follows the last track; otherwise end stays null.
    if (window()->width() < MusicDetailTrackTable::kPhoneBelow) {
        end = new QWidget;
        end->setFixedHeight(8);
    }
    // The leading widget scrolls with the rows, so the search field and the section bar move away
    // with the header in the narrow shape.
    auto* table = buildMusicTrackSlivers(tracks, {.showArtistColumn = false, .showHeader = false, .showAlbumSubtitle = true, .leading = leading, .trailing = end});
    setTable(table);
    syncTracksPieces();
    return table;
}

// Safe to call at any stage, as each missing piece is skipped. The search is trimmed before the
// test, so typing only spaces leaves the rail visible.
void ArtistDetailPage::syncTracksPieces() {
    const MusicSubListController* tracks = _ctrl->trackList();
    if (_total && tracks) _total->setText(QString::number(tracks->total()));
    if (_sort && tracks) {
        _sort->setText(MusicCompatTr::tr(artistSortLabelKey(tracks->sortBy())));
        // Has to follow setText, because the size hint depends on the new label; the button then
        // fits each sort name exactly.
        _sort->setFixedWidth(_sort->sizeHint().width());
    }
    // The rail follows the typed text, not the list's debounced search.
    if (_rail) _rail->setVisible(_ctrl->search().trimmed().isEmpty());
}

void ArtistDetailPage::infoChanged() {
    // Unlike the expansion check, which is only for an unchanged record, the search text and the
    // track pieces below are synced in both cases.
    if (_ctrl->info() != _shownInfo) {
        _shownInfo = _ctrl->info();
        if (_info) _info->put(wide() ? buildSide() : buildHeader());
        // Only the rail inside the slot is new. Visibility is set on the slot, so a rail hidden by
        // a search stays hidden.
        if (_rail) _rail->put(buildRail());
    } else if (_introSection && _introSection->expanded() != _ctrl->introExpanded()) {
        _introSection->setExpanded(_ctrl->introExpanded());
    }
    // Brings the field in line when the controller's search was changed by something other than
    // typing, such as clearSearch.
    if (_search) _search->showText(_ctrl->search());
    syncTracksPieces();
}

// A change of the list can alter the total and the sort as well as the buttons, so both are
// refreshed.
void ArtistDetailPage::tracksChanged() {
    if (_actions) _actions->sync();
    syncTracksPieces();
}

}  // namespace nas::music
