#include "paint_settled.h"

#include "features/music/player_views/dock/marquee_text.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/paint/hover_animation.h"
#include "support/run_task.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcherBase>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace nas::sweep {
namespace {

// A single-shot timer of at most this long is a step on its way; a longer one (a snack's time on screen) is part of
// the resting state.
constexpr std::chrono::milliseconds kShortWait{1000};

// An animation that loops, or a title that scrolls pass after pass while it is too long for its room.
bool endless(const QAbstractAnimation* animation) {
    return animation->loopCount() < 0 || animation->totalDuration() < 0 ||
           qobject_cast<const music::MusicPlayCtrlBottomMarqueeText*>(animation->parent()) != nullptr;
}

QStringList unsettled(QWidget* top) {
    QStringList why;
    for (auto* loading : top->findChildren<ui::NasLoading*>())
        if (loading->isVisible()) why << QStringLiteral("a page is loading");
    const ui::NasImageLoader& pictures = ui::NasImageLoader::shared();
    if (pictures.running() > 0 || pictures.queued() > 0) why << QStringLiteral("%1 pictures on the way, %2 waiting").arg(pictures.running()).arg(pictures.queued());
    for (auto* decode : pictures.findChildren<QFutureWatcherBase*>())
        if (!decode->isFinished()) why << QStringLiteral("a picture decoding");
    for (auto* animation : top->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && !endless(animation))
            why << QStringLiteral("an animation of %1").arg(animation->parent() ? animation->parent()->metaObject()->className() : "nothing");
    // A view that waits for a scroll to end (or a search's typing to stop) before it asks for what it shows.
    for (auto* timer : top->findChildren<QTimer*>())
        if (timer->isActive() && timer->isSingleShot() && timer->interval() <= kShortWait.count())
            why << QStringLiteral("a timer of %1 about to fire").arg(timer->parent() ? timer->parent()->metaObject()->className() : "nothing");
    for (auto* host : top->findChildren<ui::NasSnackHost*>())
        if (host->isShowing() && !host->fadedIn()) why << QStringLiteral("a snack fading in");
    return why;
}

}  // namespace

bool paintSettled(QWidget* top) { return unsettled(top).isEmpty(); }

QString unsettledWhy(QWidget* top) { return unsettled(top).join(QStringLiteral(", ")); }

void finishAnimations(QWidget* top) {
    for (auto* animation : top->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && !animation->group() && !endless(animation))
            animation->setCurrentTime(animation->totalDuration());
    // A snack fades in by a tween of its host's own.
    for (auto* host : top->findChildren<ui::NasSnackHost*>())
        if (host->isShowing() && !host->fadedIn())
            for (auto* fade : host->findChildren<ui::NasTween*>(Qt::FindDirectChildrenOnly)) fade->jumpTo(1);
}

bool idleUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    limit = test::scaledWait(limit);
    // Wakes the loop to look again when nothing else does.
    QTimer look;
    look.start(10);
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    while (!condition()) {
        if (clock.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void idleFor(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    idleUntil([&] { return clock.elapsed() >= duration.count(); }, duration * 2 + std::chrono::seconds(1));
}

}  // namespace nas::sweep
