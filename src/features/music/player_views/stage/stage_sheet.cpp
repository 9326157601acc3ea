/*
 * Shows the current song full size: record, lyrics and controls over a blurred copy of its cover.
 * _sync reads the whole state from the player service and hands it to the children, while
 * _syncPosition refreshes just times and lyrics. User actions go the other way, through callbacks
 * that call the service. A new cover travels from MusicCoverPicture through _blurCover, which
 * blurs it off this thread, to paintEvent, which keeps a composed layer at the stage's size.
 * Without a song the content is hidden and nothing is painted.
 */
#include "features/music/player_views/stage/stage_sheet.h"

#include "features/music/player_views/dock/music_cover_picture.h"
#include "features/music/player_views/dock/music_loop_modes.h"
#include "features/music/player_views/dock/player_actions.h"
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/player_views/file_properties_dialog.h"
#include "features/music/player_views/lyric_block.h"
#include "features/music/player_views/now_playing_drawer.h"
#include "features/music/player_views/stage/disc_block.h"
#include "features/music/player_views/stage/stage_bottom_bar.h"
#include "features/music/player_views/stage/stage_veil.h"
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/api/background_work.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/banded_image.h"
#include "nas_ui/paint/blur.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/shell_back.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace nas::music {
namespace {

// The blur is done at a small size: it is seen through a sigma of 50 anyway.
constexpr int kBackdropWidth = 240;

}  // namespace

// Expanding makes the shorter side 240, so a cover of 1200 by 600 becomes 480 by 240. The sigma
// shrinks by the same scale, 50 * 240 / 1200 = 10. A null cover gives a null image.
QImage musicStageBackdrop(const QImage& cover) {
    if (cover.isNull()) return {};
    const QImage small = cover.scaled(kBackdropWidth, kBackdropWidth, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A sigma of 50 on a picture about 1200 wide, at this scale.
    return ui::gaussianBlurred(small, 50.0 * kBackdropWidth / 1200.0);
}

MusicPlayCtrlFullScreenSheet::MusicPlayCtrlFullScreenSheet(MusicPlayServiceController& service, std::function<void()> close, QWidget* parent)
    : QWidget(parent), _service(&service), _closeAction(std::move(close)), _favorite(new MusicFavoriteToggle(this)),
      _cover(new MusicCoverPicture(this)) {
    setObjectName(QStringLiteral("musicStage"));
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _content = new QWidget;
    outer->addWidget(_content);
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Header: 96 high, its row 40 below the top.
    auto* header = new QWidget;
    header->setFixedHeight(96);
    auto* headerRow = new QHBoxLayout(header);
    // The top margin leaves 56 of the header's 96 for the row, enough for the button of 44.
    headerRow->setContentsMargins(16, 40, 8, 0);
    _close = new ui::NasIconButton(ui::NasIcon::keyboardArrowDown, {44, 28, 22, std::nullopt}, QString(), [this] {
        if (_closeAction) _closeAction();
    });
    _close->setObjectName(QStringLiteral("musicStageClose"));
    headerRow->addWidget(_close, 0, Qt::AlignTop);
    headerRow->addStretch(1);
    column->addWidget(header);
    auto* body = new QWidget;
    _body = new QBoxLayout(QBoxLayout::LeftToRight, body);
    _body->setContentsMargins(22, 0, 22, 8);
    _body->setSpacing(28);
    // The three callbacks are matched by position to onProperties, onNowPlaying and
    // onNextDiscStyle, so their order here must follow the struct.
    _disc = new MusicPlayCtrlFullScreenDiscBlock({[this] { runDetached(_showFileProperties()); },
                                                  [this] { runDetached(_showPlaylistDrawer()); },
                                                  [this] { if (_service) _service->nextDiscStyle(); }});
    _lyrics = new MusicPlayCtrlFullScreenLyricBlock({});
    // Stretches of 5 and 6 share out the width: a stage of 1172, less margins of 44 and a gap of
    // 28, leaves 1100, or 500 for the record and 600 for the lyrics if their size limits allow.
    _body->addWidget(_disc, 5);
    _body->addWidget(_lyrics, 6);
    column->addWidget(body, 1);
    MusicPlayCtrlFullScreenBottomBar::Actions actions;
    actions.onLoop = [this] { if (_service) _service->setLoopMode(musicLoopModeLook(_service->loopMode()).next); };
    actions.onPrevious = [this] { if (_service) runDetached(_service->playPrevious()); };
    // The state is asked at the press, not remembered from the last refresh. Pausing is a plain
    // call, while playing is a task that has to be run detached.
    actions.onPlayPause = [this] {
        if (!_service) return;
        if (_service->isPlaying()) _service->pause();
        else runDetached(_service->play());
    };
    actions.onNext = [this] { if (_service) runDetached(_service->playNext()); };
    actions.onAdd = [this] {
        // The entry is tested at the press, since the song may have changed or gone since the bar
        // was last filled.
        if (_entry && MusicItemLogic::canShowIndexActions(*_entry)) runDetached(addMusicEntryToPlayList(*_entry));
    };
    actions.onMute = [this] { if (_service) _service->toggleMute(); };
    actions.onVolume = [this](double v) { if (_service) _service->setVolume(v); };
    actions.onSeek = [this](Micros to) { if (_service) _service->seekTo(to); };
    _bar = new MusicPlayCtrlFullScreenBottomBar(std::move(actions), this);
    column->addWidget(_bar);
    connect(_cover, &MusicCoverPicture::changed, this, [this] {
        // The key names the picture the backdrop was last requested for. The default picture gets
        // a fixed key, so a song without its own cover does not blur it anew.
        const QString key = _cover->isDefault() ? QStringLiteral("default") : _cover->url();
        if (key != _backdropKey) runDetached(_blurCover(_cover->image(), key));
    });
    // Two depths of refresh are handed over: the full one, and a light one that leaves covers,
    // hearts and buttons alone.
    followMusicPlayer(service, this, [this] { _sync(); }, [this] { _syncPosition(); });
    // A favourite request starting or ending changes both hearts without any change in the player,
    // so it needs its own refresh.
    connect(_favorite, &MusicFavoriteToggle::busyChanged, this, &MusicPlayCtrlFullScreenSheet::_sync);
    _sync();
}

void MusicPlayCtrlFullScreenSheet::_sync() {
    // Taken before _entry is replaced, so that entryShownChanged is sent only when a song appears
    // or disappears, not when one follows another.
    const bool had = _entry.has_value();
    _entry = _service ? currentMusicEntry(*_service) : std::nullopt;
    _content->setVisible(_entry.has_value());
    // With a song the stage paints all of itself (see paintEvent); without one the area shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, _entry.has_value());
    if (had != _entry.has_value()) emit entryShownChanged(_entry.has_value());
    update();
    if (!_entry) return;
    const MusicPlayServiceController& service = *_service;
    // A copy, because the favourite callback below captures it: a press acts on the song that was
    // shown when the callback was made.
    const MusicListItem item = *_entry;
    const bool indexActions = MusicItemLogic::canShowIndexActions(item);
    std::function<void()> favorite;
    if (indexActions) favorite = [this, item] { if (_service) runDetached(_favorite->toggle(*_service, item)); };
    const QString bigCover = resolveMusicCoverUrl(item, 1200);
    _cover->setUrl(bigCover, 1200);
    // Covers the first song when the picture is already the default one and no change need be
    // reported. _blurCover sets the key before it first waits, so this happens once.
    if (_backdropKey.isEmpty() && _cover->isDefault()) runDetached(_blurCover(_cover->image(), QStringLiteral("default")));
    // While a favourite request runs, the heart under the disc goes away; the bar's shows the ring.
    _disc->setValues({service.isPlaying(), item.isFavorite, service.discAsset(), bigCover, _favorite->busy() ? nullptr : favorite});
    const MusicDownloadState& download = service.cacheDownload();
    // The service has one download state; unless its hash is this song's, the bar is given a
    // fraction of 0.
    const bool ours = download.matches(item.fileHash);
    _bar->setValues({item, service.isPlaying(), _favorite->busy(), ours, ours ? download.fraction : 0, service.discAsset(),
                     resolveMusicCoverUrl(item, 500), favorite},
                    service.loopMode(), service.isPlaying(), service.volume(), indexActions);
    _syncPosition();
}

void MusicPlayCtrlFullScreenSheet::_syncPosition() {
    if (!_entry || !_service) return;
    const MusicPlayServiceController& service = *_service;
    _bar->setTimes(service.position(), service.duration());
    const QPointer<MusicPlayServiceController> player = _service;
    // The seek callback holds a guarded pointer to the player and not the sheet, so a tap on a
    // lyric after the player is gone does nothing.
    _lyrics->setValues({service.duration(), _entry->filename.trimmed(), service.position(), _entry->playablePath(), service.lyricText(),
                        _entry->artist.trimmed(), _entry->album.trimmed(), [player](LyricTime to) {
                            if (player) player->seekTo(to);
                        }});
}

// Both arguments are taken by value because the coroutine outlives the call that started it, and
// references could dangle across the wait.
QCoro::Task<void> MusicPlayCtrlFullScreenSheet::_blurCover(QImage cover, QString key) {
    // Claims the backdrop before waiting. If a second cover arrives during the blur it overwrites
    // the key, and the first result is dropped even when it finishes last.
    _backdropKey = key;
    // The sheet may be destroyed during the wait, so this is tested first afterwards, before any
    // member is read.
    const QPointer<MusicPlayCtrlFullScreenSheet> alive = this;
    QFuture<QImage> blurring = QtConcurrent::run(nas::backgroundWork(), &musicStageBackdrop, cover);
    QImage blurred = co_await blurring;
    // A newer cover took over meanwhile.
    if (!alive || key != _backdropKey) co_return;
    _backdrop = std::move(blurred);
    // paintEvent compares only size and colours, so a new picture at the same size would go
    // unnoticed if the old layer were kept.
    _scaledBackdrop = QImage();
    ++_blurs;
    update();
    emit backdropReady();
}

QCoro::Task<void> MusicPlayCtrlFullScreenSheet::_showPlaylistDrawer() {
    if (!_service) co_return;
    QCoro::Task<void> shown = MusicPlayCtrlFullScreenPlaylistDrawer::showFor(this, *_service, &resolveMusicCoverUrl);
    co_await std::move(shown);
}

QCoro::Task<void> MusicPlayCtrlFullScreenSheet::_showFileProperties() {
    if (!_entry) co_return;
    QCoro::Task<void> shown = MusicPlayCtrlFullScreenFilePropertiesDialog::show(this, _entry->playablePath());
    co_await std::move(shown);
}

void MusicPlayCtrlFullScreenSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Key presses reach the sheet only with the focus on it or on a child that passes them up;
    // Escape depends on this.
    setFocus(Qt::OtherFocusReason);
}

void MusicPlayCtrlFullScreenSheet::keyPressEvent(QKeyEvent* event) {
    // Without a song Escape is not taken here and goes on to the base class, as the stage is then
    // not visible.
    if (event->key() == Qt::Key_Escape && _entry && _closeAction) {
        event->accept();
        _closeAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MusicPlayCtrlFullScreenSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Side by side the record and its actions would be clipped on a narrow stage: the lyrics go under them.
    const bool narrow = width() < kNarrowBelow;
    // The same two widgets stay in the same layout; turning its direction puts the lyrics below
    // the record, with a smaller gap.
    _body->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    _body->setSpacing(narrow ? 8 : 28);
}

void MusicPlayCtrlFullScreenSheet::paintEvent(QPaintEvent*) {
    // Without a song the area's content shows through.
    if (!_entry) return;
    QPainter painter(this);
    const QColor base = CustomColors::of(this).surfaceHigh;
    const QColor veil = musicStageVeil(ui::nasTheme(this).colors, base);
    // The widget is marked opaque while a song is shown, so Qt does not clear behind it and each
    // path from here must cover the whole area. Until the first blur is ready, that is this base
    // colour and the veil at the end.
    if (_backdrop.isNull()) painter.fillRect(rect(), base);
    // The backdrop is scaled to the stage once per size: each frame of the turning disc only copies from it.
    if (!_backdrop.isNull() && (_scaledBackdrop.size() != size() * devicePixelRatioF() || _scaledBase != base || _scaledVeil != veil)) {
        // Measured in device pixels: a stage of 800 by 600 at a ratio of 1.5 needs a layer of 1200
        // by 900.
        const QSize target = size() * devicePixelRatioF();
        QImage layer(target, QImage::Format_ARGB32_Premultiplied);
        layer.fill(base);
        QPainter compose(&layer);
        compose.setRenderHint(QPainter::SmoothPixmapTransform);
        // The order matters: solid base, then the cover partly see-through, then the veil over
        // both at its own strength.
        compose.setOpacity(kMusicStageCoverOpacity);
        // Fills the layer and crops the overhang evenly. A square backdrop on 1200 by 900 becomes
        // 1200 by 1200 and starts at -150.
        const QSizeF scaled = QSizeF(_backdrop.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
        compose.drawImage(QRectF((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2, scaled.width(), scaled.height()),
                          _backdrop);
        compose.setOpacity(1);
        compose.fillRect(layer.rect(), veil);
        // The painter has to let go of the image before it is moved into the member.
        compose.end();
        // Set after composing, which works in device pixels; from here on the layer counts as the
        // stage's logical size when drawn.
        layer.setDevicePixelRatio(devicePixelRatioF());
        _scaledBackdrop = std::move(layer);
        _scaledBase = base;
        _scaledVeil = veil;
    }
    if (!_backdrop.isNull()) {
        // In row bands on this thread: each frame of the disc copies the part under it, and one tall copy would wait
        // for Qt's thread pool, which may be busy decoding pictures.
        ui::drawImageInBands(painter, QPointF(0, 0), _scaledBackdrop);
        return;
    }
    painter.fillRect(rect(), veil);
}

// The sheet's constructor has already read the player before anything is connected, so its first
// entryShownChanged goes unheard. The scope is therefore given hasEntry() as its starting state
// and follows the signal from then on. The close action is copied to both, and the caller gets the
// scope, not the sheet.
QWidget* makeMusicStage(MusicPlayServiceController& service, std::function<void()> close) {
    auto* sheet = new MusicPlayCtrlFullScreenSheet(service, close);
    auto* scope = new SubPageScope(sheet, sheet->hasEntry(), close);
    scope->setObjectName(QStringLiteral("musicStageScope"));
    QObject::connect(sheet, &MusicPlayCtrlFullScreenSheet::entryShownChanged, scope, &SubPageScope::setActive);
    QObject::connect(sheet, &MusicPlayCtrlFullScreenSheet::entryShownChanged, scope, &SubPageScope::followChildOpacity);
    return scope;
}

}  // namespace nas::music

#include "moc_stage_sheet.cpp"
