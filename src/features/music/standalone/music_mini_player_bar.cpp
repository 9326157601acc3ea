/*
 * Draws a compact playback bar that mirrors the playback service and sends clicks back to it. The
 * service's changed signal drives refresh(), which compares the new state with what was last
 * shown: a changed track rebuilds the texts and cover, a changed position repaints just the top
 * strip. The bar keeps no playback state of its own; paintEvent() and the buttons read or call the
 * service directly. Button actions are coroutines started detached, so the bar may be destroyed
 * while one is still waiting.
 */
#include "features/music/standalone/music_mini_player_bar.h"

#include "core/api_session.h"
#include "features/music/standalone/music_playback_service.h"
#include "features/music/standalone/music_queue_sheet.h"
#include "features/music/standalone/music_track_actions.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_cover_image.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas::music {

MiniPlayerBar::MiniPlayerBar(MusicPlaybackService& service, ui::NasImageLoader* images, QWidget* parent)
    : QWidget(parent), _service(service), _images(images) {
    setObjectName(QStringLiteral("musicMiniPlayerBar"));
    // A snack of the page above stands above the bar, not over its controls.
    ui::NasSnackHost::keepAbove(this);
    // The hand cursor marks the bar itself as clickable, since a left click on it opens the
    // player.
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 8, 6);
    row->setSpacing(10);
    _coverHost = new QWidget;
    // The host keeps a fixed 40 by 40 slot, so the row doesn't shift when refresh() deletes one
    // cover and adds the next.
    _coverHost->setFixedSize(40, 40);
    _coverHost->setLayout(new QVBoxLayout);
    _coverHost->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_coverHost);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    _title = ui::makeLabel(QString(), 12, QFont::DemiBold, ui::NasTextColor::onSurface());
    _title->setObjectName(QStringLiteral("musicMiniTitle"));
    _subtitle = ui::makeLabel(QString(), 11, QFont::Normal, ui::NasTextColor::secondary());
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    // The stretch of 1 gives the texts the width that is left over, which pushes the buttons to
    // the right edge.
    row->addLayout(texts, 1);
    _previous = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipPrevious, {.box = 32, .iconSize = 20, .radius = 16}, QString(),
                                      [this] { runDetached(_service.previous()); }), ui::translated("ui.music.021"));
    _previous->setObjectName(QStringLiteral("musicMiniPrevious"));
    _play = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::playCircle, {.box = 36, .iconSize = 28, .radius = 18}, QString(),
                                  [this] { runDetached(toggle()); }), ui::translated("ui.music.019"));
    _play->setObjectName(QStringLiteral("musicMiniPlay"));
    _next = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::skipNext, {.box = 32, .iconSize = 20, .radius = 16}, QString(),
                                  [this] { runDetached(_service.next()); }), ui::translated("ui.music.022"));
    _next->setObjectName(QStringLiteral("musicMiniNext"));
    auto* queue = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::queueMusic, {.box = 32, .iconSize = 20, .radius = 16}, QString(),
                                        [this] { runDetached(showMusicQueueSheet(this, _service)); }), ui::translated("music.queue.title"));
    queue->setObjectName(QStringLiteral("musicMiniQueue"));
    for (QWidget* button : std::initializer_list<QWidget*>{_previous, _play, _next, queue}) row->addWidget(button);
    connect(&_service, &MusicPlaybackService::changed, this, &MiniPlayerBar::refresh);
    ui::onLanguageChange(this, [this] { refresh(); });
    // This first call must stay last: refresh() uses the labels, the cover host and the buttons
    // made above. It also hides the bar when the service has no track yet.
    refresh();
}

QCoro::Task<void> MiniPlayerBar::toggle() {
    QPointer<MiniPlayerBar> self(this);
    co_await _service.toggle();
    // The player page, where the reason shows, is not on screen: a snack tells it.
    if (!self) co_return;
    // Runs after the await, so it needs the check above. The failure is a function giving the
    // text, empty when there is nothing to tell.
    if (std::function<QString()> why = _service.failure()) ui::NasSnack::show(this, std::move(why), true);
}

double MiniPlayerBar::ratio() const {
    const qint64 d = _service.durationMs();
    // A duration of zero or less is treated as unknown, which also avoids dividing by zero.
    if (d < 1) return 0;
    // The position can run past the stated duration, so the result is held to 0 to 1: 30000 of
    // 120000 ms gives 0.25, and 121000 of 120000 gives 1.
    return std::clamp(double(_service.positionMs()) / double(d), 0.0, 1.0);
}

void MiniPlayerBar::refresh() {
    const MusicTrack* track = _service.track();
    setVisible(track != nullptr);
    if (!track) {
        // Forgetting the key makes the next track fill the bar again, even if it is the one shown
        // before.
        _shownTrackKey.clear();
        return;
    }
    // The queue index is part of the key, so the same track at two places in the queue counts as a
    // change when playback moves between them.
    const QString key = QString::number(_service.index()) + QLatin1Char('\n') + track->id;
    if (key != _shownTrackKey) {
        _shownTrackKey = key;
        _title->setText(track->title);
        const QString subtitle = musicTrackSubtitle(*track);
        _subtitle->setText(subtitle);
        _subtitle->setVisible(!subtitle.isEmpty());
        // Deleting the widget also takes it out of the host's layout. On the first track the
        // pointer is null, and delete does nothing.
        delete _cover;
        const ApiSession& session = _service.session();
        _cover = new ui::NasCoverImage({.url = session.coverUrl(track->id), .headers = session.authHeaders(), .icon = ui::NasIcon::musicNote,
                                        .cacheWidth = 96, .radius = 4},
                                       _images);
        _coverHost->layout()->addWidget(_cover);
    }
    // With a single track in the queue there is nothing to step to, so both buttons are disabled.
    const bool several = _service.queue().size() >= 2;
    _previous->setEnabled(several);
    _next->setEnabled(several);
    const bool playing = _service.playing();
    _play->setIcon(playing ? ui::NasIcon::pauseCircleFilled : ui::NasIcon::playCircle);
    _play->setToolTip(nas::tr(playing ? "ui.music.020" : "ui.music.019"));
    const double r = ratio();
    // Position changes arrive often, so just the rows around the 2 pixel progress line are
    // repainted. The shown ratio starts at -1, outside the range of ratio(), so the first track
    // paints too.
    if (r != _shownRatio) {
        _shownRatio = r;
        update(0, 0, width(), 3);
    }
}

void MiniPlayerBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& colors = ui::nasTheme(this).colors;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(card, colors.surfaceContainerHighestOrSurface());
    painter.save();
    // The clip cuts the progress line to the card's rounded corners. At a ratio of 0.25 a bar 400
    // pixels wide gets a line of 100.
    painter.setClipPath(card);
    painter.fillRect(QRectF(0, 0, width() * ratio(), 2), colors.primary);
    painter.restore();
}

void MiniPlayerBar::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the bar, so dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
    QWidget::mouseReleaseEvent(event);
}

void MiniPlayerBar::open() {
    if (!_service.track()) return;
    // A negative index, meaning no current place in the queue, becomes 0 because the player page
    // needs a start position.
    musicPlayTracks(this, _service, _service.queue(), std::max(0, _service.index()), _images);
}

}  // namespace nas::music

#include "moc_music_mini_player_bar.cpp"
