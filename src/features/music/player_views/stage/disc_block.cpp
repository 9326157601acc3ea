/*
 * Lays out a disc widget with a centred row of icon buttons below it. setValues is the one way in
 * for state: it stores the values, passes them to the disc, updates the heart and ends in _place,
 * which resizing runs as well. The heart's handler arrives with the values, while the other three
 * buttons get theirs once, at construction.
 */
#include "features/music/player_views/stage/disc_block.h"
#include "features/music/player_views/view_text.h"

#include "features/music/player_views/stage/disc_with_needle.h"
#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>

#include <algorithm>

namespace nas::music {

MusicPlayCtrlFullScreenDiscBlock::MusicPlayCtrlFullScreenDiscBlock(Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("musicStageDiscBlock"));
    _disc = new MusicPlayCtrlFullScreenDiscWithNeedle(this);
    _actions = new QWidget(this);
    auto* row = new QHBoxLayout(_actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const ui::NasIconButton::Look look{40, 24, 20, ui::NasTextColor::onSurface().faded(0.85)};
    // The handler is looked up in _values on each click, so a later setValues takes effect without
    // rebuilding the button.
    _heart = new ui::NasIconButton(ui::NasIcon::favoriteBorder, look, QString(), [this] {
        if (_values.onFavorite) _values.onFavorite();
    });
    _heart->setObjectName(QStringLiteral("musicStageHeart"));
    auto* style = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::rotateLeft, look, QString(), actions.onNextDiscStyle), textOf("change_disc_style"));
    style->setObjectName(QStringLiteral("musicStageDiscStyle"));
    auto* properties = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::infoOutline, look, QString(), actions.onProperties), textOf("property"));
    properties->setObjectName(QStringLiteral("musicStageProperties"));
    auto* nowPlaying = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::queueMusic, look, QString(), actions.onNowPlaying), textOf("player_playlist"));
    nowPlaying->setObjectName(QStringLiteral("musicStageNowPlaying"));
    for (QWidget* w : {static_cast<QWidget*>(_heart), static_cast<QWidget*>(style), static_cast<QWidget*>(properties),
                       static_cast<QWidget*>(nowPlaying)})
        row->addWidget(w);
    setValues({});
    // The heart's tooltip is plain text chosen in setValues, so a change of language has to run it
    // again. The parameter is taken by value, which makes passing _values itself harmless.
    ui::onLanguageChange(this, [this] { setValues(_values); });
}

void MusicPlayCtrlFullScreenDiscBlock::setValues(Values values) {
    _values = std::move(values);
    _disc->setPlaying(_values.playing);
    _disc->setDiscAsset(_values.discAsset);
    _disc->setCoverUrl(_values.coverUrl);
    _heart->setVisible(bool(_values.onFavorite));
    _heart->setIcon(_values.favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder);
    _heart->setIconColor(_values.favorite ? ui::NasTextColor(QColor(0xE5, 0x39, 0x35)) : ui::NasTextColor::onSurface().faded(0.85));
    _heart->setToolTip(MusicCompatTr::tr(_values.favorite ? QStringLiteral("unfavorite") : QStringLiteral("favorites")));
    // Has to come last: hiding or showing the heart changes the width of the button row, and
    // _place centres the row by its size hint.
    _place();
}

void MusicPlayCtrlFullScreenDiscBlock::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

// Positions the children by hand, as the block itself has no layout. In a block 298 px high the
// side is at most (298 - 58) / 1.2 = 200; record and arm then take 240 px and leave 58 for the gap
// and the buttons.
void MusicPlayCtrlFullScreenDiscBlock::_place() {
    // The tone arm stands 0.2 of the side above the record: the record shrinks where the block is too low for it.
    const int side = int(std::min(musicDiscBlockSide(width(), height()), std::max(0.0, (height() - 58) / 1.2)));
    const QSize row = _actions->sizeHint();
    const int total = side + 10 + row.height();
    const int armRoom = int(0.2 * side);
    // This is the record's upper edge, below the arm. Arm, record, gap and buttons are centred as
    // one: height 500, side 300 and a 24 px row give total 334, armRoom 60 and top 113, leaving 53
    // px free above and below. The lower bound keeps the arm from rising out of the block.
    const int top = std::max(armRoom, (height() - total + armRoom) / 2);
    _disc->setGeometry((width() - side) / 2, top - armRoom, side, side + armRoom);
    _actions->setGeometry((width() - row.width()) / 2, top + side + 10, row.width(), row.height());
}

}  // namespace nas::music

#include "moc_disc_block.cpp"
