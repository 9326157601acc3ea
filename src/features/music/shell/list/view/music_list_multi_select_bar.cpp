/*
 * Shows one row of controls for acting on the selected songs of a list. The constructor builds a
 * select-all check box, a count and icon buttons that hand their work to the controller; sync()
 * then reads the selection back and sets texts, icons and enabled states from it. The bar holds no
 * selection itself, so it is as current as the last sync(), which runs at construction, on a
 * language change, after a tap on the check box and whenever the owner calls it.
 */
#include "features/music/shell/list/view/music_list_multi_select_bar.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_checkbox.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace nas::music {

namespace {

using nas::music::text;

}  // namespace

MusicListMultiSelectBottomBar::MusicListMultiSelectBottomBar(MusicMultiSelectController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("musicMultiSelectBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The top margin of 1 keeps the controls off the divider line that paintEvent draws there.
    row->setContentsMargins(12, 1, 8, 0);
    row->setSpacing(6);
    // The box's new value is ignored: the controller decides what the tap selects or clears, and
    // sync() then sets the box to the outcome.
    auto* check = new CustomCheckbox(false, [this](bool) {
        _controller.toggleSelectAllCurrent();
        sync();
    });
    _check = check;
    _allText = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::onSurface());
    _countText = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary());
    _countText->setObjectName(QStringLiteral("musicSelectedCount"));
    row->addWidget(_check);
    row->addWidget(_allText);
    row->addSpacing(8);
    row->addWidget(_countText, 1);
    _actions = new QWidget(this);
    auto* actions = new QHBoxLayout(_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(2);
    // The key does two jobs: it picks the tooltip text and becomes the object name, by which
    // button() and sync() find the button again. Renaming a key here means renaming it in sync()
    // too.
    const auto add = [&](const char* key, ui::NasIcon icon, std::function<void()> press, std::optional<ui::NasTextColor> colour = std::nullopt) {
        auto* button = ui::keptToolTip(new ui::NasIconButton(icon, {.iconColor = colour}, QString(), std::move(press)), textOf(key));
        button->setObjectName(QString::fromLatin1(key));
        actions->addWidget(button);
    };
    add("add_to_play_list", ui::NasIcon::playlistAdd, [this] { runDetached(_controller.addToPlayListSelected()); });
    add("remove_from_play_list", ui::NasIcon::removeCircleOutline, [this] { runDetached(_controller.removeFromPlayListSelected()); });
    add("favorites", ui::NasIcon::favorite, [this] { runDetached(_controller.toggleFavoriteSelected()); });
    add("download", ui::NasIcon::download, [this] { runDetached(_controller.downloadSelected()); });
    add("delete", ui::NasIcon::deleteIcon, [this] { runDetached(_controller.deleteSelected()); }, ui::NasTextColor::danger());
    add("cancel", ui::NasIcon::close, [this] { _controller.exitMultiSelectMode(); });
    row->addWidget(_actions);
    // After the buttons' own tooltips: the favourite button's depends on the selection.
    ui::onLanguageChange(this, [this] { sync(); });
    // Has to follow the add() calls, because sync() uses the results of button() without a null
    // check.
    sync();
}

ui::NasIconButton* MusicListMultiSelectBottomBar::button(const QString& key) const { return _actions->findChild<ui::NasIconButton*>(key); }

void MusicListMultiSelectBottomBar::sync() {
    const bool allSelected = _controller.isAllCurrentSelected();
    static_cast<CustomCheckbox*>(_check)->setValue(allSelected);
    _allText->setText(text(allSelected ? "timeline_deselect_all" : "timeline_select_all"));
    const auto count = _controller.selection().selectedIds().size();
    _countText->setText(QString::number(count) + u' ' + text("selected"));
    const bool any = count > 0;
    // "cancel" is left out of this list, so with 0 songs selected the mode can still be left while
    // the five batch actions are disabled.
    for (const char* key : {"add_to_play_list", "remove_from_play_list", "favorites", "download", "delete"})
        button(QString::fromLatin1(key))->setEnabled(any);
    button(QStringLiteral("remove_from_play_list"))->setVisible(_controller.isInPlayList());
    // The icon and tooltip announce what a press will do: when the whole selection is already
    // favourite, they change to the outlined heart and "unfavorite".
    const bool allFavourites = _controller.isSelectedAllFavorited();
    ui::NasIconButton* favourite = button(QStringLiteral("favorites"));
    favourite->setIcon(allFavourites ? ui::NasIcon::favoriteBorder : ui::NasIcon::favorite);
    ui::setPlainToolTip(favourite, text(allFavourites ? "unfavorite" : "favorites"));
    update();
}

void MusicListMultiSelectBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CustomColors::of(this).containerLow);
    painter.fillRect(QRect(0, 0, width(), 1), ui::nasTheme(this).dividerColor);
}

}  // namespace nas::music
