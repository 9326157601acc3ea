/*
 * Shows the player's state as one control of fixed size and keeps no playback state of its own.
 * The constructor stacks the button and a spinner, and `redraw` picks one of them whenever the
 * player emits `changed`. A press only starts `toggle`; the icon changes once the player reports
 * the result.
 */
#include "features/blog/blog_play_button.h"

#include "features/blog/blog_player.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QStackedLayout>

namespace nas::blog {

BlogPlayButton::BlogPlayButton(BlogPlayer& player, Style style, QWidget* parent) : QWidget(parent), _player(player), _style(style) {
    setObjectName(QStringLiteral("blogPlayButton"));
    const bool page = style == Style::page;
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackOne);
    ui::NasIconButton::Look look{.box = page ? 64 : 40, .iconSize = page ? 40 : 28, .radius = page ? 32.0 : 20.0};
    _button = new ui::NasIconButton(ui::NasIcon::playCircle, look, {}, [this] { runDetached(_player.toggle()); });
    _spinner = new ui::NasSpinner(page ? 24 : 20, 2);
    auto* spinnerBox = new QWidget;
    auto* centre = new QHBoxLayout(spinnerBox);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(_spinner, 0, Qt::AlignCenter);
    // As large as the button, so swapping the two moves nothing around them.
    spinnerBox->setFixedSize(look.box, look.box);
    stack->addWidget(_button);
    stack->addWidget(spinnerBox);
    setFixedSize(look.box, look.box);
    connect(&player, &BlogPlayer::changed, this, &BlogPlayButton::redraw);
    // The player may already be loading or playing by now, and `changed` tells only of later
    // changes.
    redraw();
}

void BlogPlayButton::redraw() {
    // The cast holds because the constructor installs this layout; index 0 is the button and 1 the
    // spinner, in the order they were added.
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->setCurrentIndex(_player.loading() ? 1 : 0);
    const bool page = _style == Style::page;
    const bool playing = _player.playing();
    _button->setIcon(playing ? (page ? ui::NasIcon::pause : ui::NasIcon::pauseCircleOutline)
                             : (page ? ui::NasIcon::playArrow : ui::NasIcon::playCircleOutline));
    _button->setToolTip(nas::tr(playing ? "blog.player.pause" : "blog.player.play"));
}

}  // namespace nas::blog

#include "moc_blog_play_button.cpp"
