/*
 * Builds an album page from one controller's record and track list, in a wide or a narrow shape.
 * shown() turns the controller's state into the view wanted, and buildLayout makes the widgets,
 * which needs a loaded record. After that infoChanged refills the slots when the record differs
 * from the copy in _shownInfo, and tracksChanged refreshes the action buttons. The widgets are
 * held in QPointers, so one that has been deleted reads as null and is skipped.
 */
#include "features/music/shell/detail/album_detail/album_detail_page.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "features/music/shell/detail/view/music_detail_formatters.h"
#include "features/music/shell/detail/view/music_detail_page_pieces.h"
#include "features/music/shell/detail/view/music_detail_registration.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include "features/music/shell/detail/view/music_detail_track_table.h"
#include "nas_core/detached_task.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QVBoxLayout>

namespace nas::music {

namespace {

using nas::music::text;


QString countAndLength(const AlbumDetailInfo& info) {
    return countText("music_song_count", info.trackCount) + QStringLiteral(" · ") + formatLongDuration(info.totalDuration);
}

// The same tag goes to adoptMusicDetailController and to musicDetailUnregister, so both must get
// it from here. Title and artist both count: two albums of one title by different artists get
// different tags.
QString tagOf(const QString& title, const QString& artist) { return QStringLiteral("album_detail::") + title + QStringLiteral("::") + artist; }

}  // namespace

// The factory captures the arguments by reference, so it must be called before this constructor
// call ends.
AlbumDetailPage::AlbumDetailPage(const QString& albumTitle, const QString& artist, QWidget* parent)
    : AlbumDetailPage(adoptMusicDetailController<AlbumDetailController>(
                          tagOf(albumTitle, artist), [&] { return std::make_shared<AlbumDetailController>(artist, albumTitle); }),
                      tagOf(albumTitle, artist), parent) {}

// The base class is initialised before _ctrl, so it has to work from the controller parameter,
// which is moved into the member only afterwards. start() waits for the body, where _ctrl is set
// and virtual calls reach this class's overrides.
AlbumDetailPage::AlbumDetailPage(std::shared_ptr<AlbumDetailController> controller, QString tag, QWidget* parent)
    : MusicDetailPage(*controller, musicDetailUnregister(controller, std::move(tag)), parent), _ctrl(std::move(controller)) {
    setObjectName(QStringLiteral("albumDetailPage"));
    start();
}

// A record that is present wins over failed(), so a load that fails later doesn't take a shown
// album away. Without a record the page is a failure or a skeleton; a record with found false
// gives the not-found text.
MusicDetailPage::Shown AlbumDetailPage::shown() const {
    const auto& info = _ctrl->info();
    if (!info) return _ctrl->failed() ? Shown::failed : Shown::skeleton;
    return info->found ? Shown::layout : Shown::notFound;
}

QString AlbumDetailPage::notFoundText() const { return text("music_detail_album_not_found"); }

void AlbumDetailPage::retry() { runDetached(_ctrl->load()); }

// Uses the artist from the loaded record, not the name the page was opened with, and does nothing
// before there is a record.
void AlbumDetailPage::openArtist() const {
    if (const auto& info = _ctrl->info()) MusicDetailRouter::instance()->open({MusicDetailKind::artist, info->artist, {}, 0});
}

// Also sets _introSection to the new section, so that infoChanged compares the expansion of the
// one built last.
QWidget* AlbumDetailPage::buildIntro() {
    _introSection = makeMusicDetailIntro(*_ctrl, _ctrl->info() ? _ctrl->info()->crowd.summary : QString(), QMargins(16, 16, 16, 16));
    return _introSection;
}

// Reads the record without a check, so it must be loaded. buildHeader has the same precondition.
QWidget* AlbumDetailPage::buildSide() {
    const AlbumDetailInfo& info = *_ctrl->info();
    auto* side = new QWidget;
    QVBoxLayout* column = makeMusicDetailSideColumn(side, 24);
    column->addWidget(new MusicDetailCover(info.coverPath, 220, 16, false), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(makeMusicDetailTitle(info.name, 22));
    if (!info.artist.isEmpty()) {
        column->addSpacing(6);
        column->addWidget(makeMusicDetailLink(info.artist, true, [this] { openArtist(); }));
    }
    column->addSpacing(10);
    column->addWidget(makeMusicAlbumTypeChip(info.trackCount), 0, Qt::AlignLeft);
    column->addSpacing(14);
    column->addWidget(new MusicMetaLine(text("music_detail_publish"), info.year.isEmpty() ? QStringLiteral("—") : info.year));
    column->addWidget(new MusicMetaLine(text("music_detail_genre"), info.genre));
    column->addWidget(new MusicMetaLine(text("music_detail_track_count"), countText("music_song_count", info.trackCount)));
    column->addWidget(new MusicMetaLine(text("music_detail_total_duration"), formatLongDuration(info.totalDuration)));
    if (hasCrowd(info.crowd))
        column->addWidget(new MusicMetaLine(text("music_detail_hot"), compactCountText("music_play_count", info.crowd.playcount) + QStringLiteral(" · ") +
                                                                          compactCountText("music_listener_count", info.crowd.listeners)));
    column->addSpacing(16);
    // Both shapes set _actions, so tracksChanged reaches the buttons of the block built last, also
    // after infoChanged has replaced it.
    _actions = new MusicDetailActionButtons(*_ctrl, {.column = true, .download = true, .copy = true});
    column->addWidget(_actions);
    column->addStretch(1);
    return side;
}

QWidget* AlbumDetailPage::buildHeader() {
    const AlbumDetailInfo& info = *_ctrl->info();
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(20, 16, 20, 0);
    column->setSpacing(0);
    column->addWidget(makeMusicDetailTitle(info.name, 22));
    if (!info.artist.isEmpty()) {
        column->addSpacing(4);
        column->addWidget(makeMusicDetailLink(info.artist, false, [this] { openArtist(); }));
    }
    column->addSpacing(10);
    auto* facts = new QWidget;
    facts->setObjectName(QStringLiteral("musicDetailFacts"));
    auto* flow = new ui::NasFlowLayout(10, facts, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(makeMusicAlbumTypeChip(info.trackCount));
    const auto small = [&](const QString& line) { flow->addWidget(ui::makeLabel(line, 12, QFont::Normal, ui::NasTextColor::secondary())); };
    small(info.year);
    // The narrow shape has no separate count line, so the count and length stand here among the
    // facts.
    small(countAndLength(info));
    if (hasCrowd(info.crowd)) small(compactCountText("music_play_count", info.crowd.playcount));
    column->addWidget(facts);
    column->addSpacing(14);
    _actions = new MusicDetailActionButtons(*_ctrl, {.column = false, .download = true, .copy = false});
    column->addWidget(_actions);
    column->addSpacing(14);
    column->addWidget(new ui::NasDivider);
    return header;
}

QWidget* AlbumDetailPage::buildLayout(bool wide) {
    // The copy is what infoChanged compares with, so it must be taken from the same record the
    // widgets below are built from.
    _shownInfo = _ctrl->info();
    // The introduction gets its own slot in both shapes and goes to the table as its trailing
    // widget, apart from the record block.
    _intro = new MusicDetailSlot(buildIntro());
    MusicSubListController& tracks = *_ctrl->trackList();
    if (wide) {
        _info = new MusicDetailSlot(buildSide());
        _countLine = ui::makeLabel(countAndLength(*_shownInfo), 14, QFont::DemiBold, ui::NasTextColor::onSurface());
        auto* table = new MusicDetailTrackTable(tracks, {.showArtistColumn = true, .showHeader = true, .showAlbumSubtitle = false, .trailing = _intro});
        setTable(table);
        return wideRow(_info, 380, trackArea(trackBar({_countLine}, false), table));
    }
    _info = new MusicDetailSlot(buildHeader());
    // Null here keeps infoChanged from writing to a label left from an earlier wide layout.
    _countLine = nullptr;
    auto* table = buildMusicTrackSlivers(tracks, {.showArtistColumn = true, .showHeader = false, .showAlbumSubtitle = false, .leading = _info, .trailing = _intro});
    setTable(table);
    return table;
}

void AlbumDetailPage::infoChanged() {
    // A changed record replaces the contents inside the slots and leaves the slots and the track
    // table in place. wide() picks the same kind of block that buildLayout made for this shape.
    if (_ctrl->info() != _shownInfo) {
        _shownInfo = _ctrl->info();
        if (_info) _info->put(wide() ? buildSide() : buildHeader());
        if (_intro) _intro->put(buildIntro());
        if (_countLine) _countLine->setText(countAndLength(*_shownInfo));
        return;
    }
    // Reached only with an unchanged record, when the expansion may be what changed. Comparing
    // first avoids setting a state the section already has.
    if (_introSection && _introSection->expanded() != _ctrl->introExpanded()) _introSection->setExpanded(_ctrl->introExpanded());
}

// The table was given the track controller itself when it was built, so only the buttons are
// synced from here.
void AlbumDetailPage::tracksChanged() {
    if (_actions) _actions->sync();
}

}  // namespace nas::music
