#include "paint_settled.h"

#include "features/music/player_views/dock/marquee_text.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/images/nas_image_loader.h"

#include <QAbstractAnimation>
#include <QFutureWatcherBase>
#include <QStringList>
#include <QWidget>

namespace nas::sweep {
namespace {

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
    for (auto* host : top->findChildren<ui::NasSnackHost*>())
        if (host->isShowing() && !host->fadedIn()) why << QStringLiteral("a snack fading in");
    return why;
}

}  // namespace

bool paintSettled(QWidget* top) { return unsettled(top).isEmpty(); }

QString unsettledWhy(QWidget* top) { return unsettled(top).join(QStringLiteral(", ")); }

}  // namespace nas::sweep
