/*
 * Shows one playlist as a page whose layout is built either wide, with cover and actions beside
 * the tracks, or narrow, with them as a header above. The public constructor obtains the
 * controller under a tag and hands it to the private one, which starts the page. From then on
 * tracksChanged() updates buttons, counts and cover in place, without building the layout again.
 */
#include "features/music/shell/detail/playlist_detail/playlist_detail_page.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/detail/controller/music_detail_controllers.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "features/music/shell/detail/view/music_detail_registration.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas::music {

namespace {

QString tagOf(qint64 id) { return QStringLiteral("playlist_detail::") + QString::number(id); }

}  // namespace

PlaylistDetailPage::PlaylistDetailPage(qint64 playlistId, const QString& name, QWidget* parent)
    : PlaylistDetailPage(adoptMusicDetailController<PlaylistDetailController>(
                             tagOf(playlistId), [&] { return std::make_shared<PlaylistDetailController>(name, playlistId); }),
                         tagOf(playlistId), parent) {}

// The base is initialised before _ctrl, so it can still use the controller that the member
// initialiser then moves from.
PlaylistDetailPage::PlaylistDetailPage(std::shared_ptr<PlaylistDetailController> controller, QString tag, QWidget* parent)
    : MusicDetailPage(*controller, musicDetailUnregister(controller, std::move(tag)), parent), _ctrl(std::move(controller)) {
    setObjectName(QStringLiteral("playlistDetailPage"));
    // Must come last: shown() and buildLayout() dereference _ctrl, which is set only after the
    // base constructor has finished.
    start();
}

MusicDetailPage::Shown PlaylistDetailPage::shown() const { return _ctrl->trackList() ? Shown::layout : Shown::skeleton; }

// The cast holds because only widgets from buildCover() are put into the slot. Before a layout
// exists, _cover is null and so is the result.
MusicDetailCover* PlaylistDetailPage::cover() const { return _cover ? static_cast<MusicDetailCover*>(_cover->child()) : nullptr; }

QWidget* PlaylistDetailPage::buildCover() {
    // Remembers the address this cover was built with, so tracksChanged() replaces it only when
    // the address differs.
    _coverShown = _ctrl->coverUrl();
    return new MusicDetailCover(_coverShown, wide() ? 220 : 84, wide() ? 16 : 10, false);
}

QWidget* PlaylistDetailPage::buildLayout(bool wide) {
    // Dereferenced without a check, so a layout may be built only while shown() returns
    // Shown::layout, which means the list exists.
    MusicSubListController& tracks = *_ctrl->trackList();
    _cover = new MusicDetailSlot(nullptr);
    _cover->put(buildCover());
    QWidget* name = makeMusicDetailTitle(_ctrl->name(), wide ? 22 : 20);
    _count = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _count->setObjectName(QStringLiteral("musicDetailCount"));
    if (wide) {
        auto* side = new QWidget;
        QVBoxLayout* column = makeMusicDetailSideColumn(side, 20);
        column->addWidget(_cover, 0, Qt::AlignHCenter);
        column->addSpacing(18);
        column->addWidget(name);
        column->addSpacing(6);
        column->addWidget(_count);
        column->addSpacing(16);
        _actions = new MusicDetailActionButtons(*_ctrl, {.column = true, .download = true, .copy = true});
        column->addWidget(_actions);
        column->addStretch(1);
        _barCount = ui::makeLabel(QString(), 14, QFont::Bold, ui::NasTextColor::onSurface());
        auto* table = new MusicDetailTrackTable(tracks, {.showArtistColumn = true, .showHeader = true, .showAlbumSubtitle = true});
        setTable(table);
        auto* row = wideRow(side, std::nullopt, trackArea(trackBar({_barCount}, false), table));
        // The labels were created empty; this fills them once both exist.
        syncCounts();
        return row;
    }
    // The narrow layout has no bar above the table. Clearing the pointer makes syncCounts() skip a
    // label left from a wide layout.
    _barCount = nullptr;
    auto* header = new QWidget;
    QVBoxLayout* column = makeMusicDetailNarrowColumn(header, _cover, {name, _count});
    _actions = new MusicDetailActionButtons(*_ctrl, {.column = false, .download = true, .copy = false});
    column->addWidget(_actions);
    column->addSpacing(14);
    column->addWidget(new ui::NasDivider);
    auto* table = buildMusicTrackSlivers(tracks, {.showArtistColumn = true, .showHeader = false, .showAlbumSubtitle = true, .leading = header});
    setTable(table);
    syncCounts();
    return table;
}

// Either label may be missing, before the first layout or in the narrow one, so each is tested on
// its own. Without a track list the count shown is 0.
void PlaylistDetailPage::syncCounts() {
    const QString count = countText("music_song_count", _ctrl->trackList() ? _ctrl->trackList()->total() : 0);
    if (_count) _count->setText(count);
    if (_barCount) _barCount->setText(count);
}

// Can run before any layout is built, so each widget is tested first. Comparing addresses keeps an
// unchanged cover from being rebuilt on every selection or flag change.
void PlaylistDetailPage::tracksChanged() {
    if (_actions) _actions->sync();
    syncCounts();
    // The cover follows the first row.
    if (_cover && _ctrl->coverUrl() != _coverShown) _cover->put(buildCover());
}

}  // namespace nas::music
