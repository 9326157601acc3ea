/*
 * Builds a scrolling column of tappable folder rows from a parameter struct, or an empty state
 * when there are no folders. The same code serves favourites and recent folders: the flag picks
 * the leading icon, the empty text and whether a row carries an unstar button. The list keeps no
 * link to its source; taps go out through the callbacks, and a changed set of folders needs a
 * newly made list.
 */
#include "features/files/files_shortcut_list.h"

#include "features/files/files_divider.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hoverable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {

namespace {

QWidget* shortcutRow(const FilesShortcutListParams& params, const FileShortcut& shortcut) {
    auto* row = new ui::NasHoverable;
    row->setObjectName("filesShortcut:" + shortcut.path);
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(16, 10, 8, 10);
    line->setSpacing(14);
    line->addWidget(params.favorites ? new ui::NasIconView(ui::NasIcon::starFilled, 22, params.accent)
                                     : new ui::NasIconView(ui::NasIcon::folder, 22));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(ui::makeLabel(shortcut.name, 15, QFont::Normal, ui::NasTextColor::onSurface()));
    text->addWidget(ui::makeLabel(shortcut.path, 12, QFont::Normal, ui::NasTextColor::secondary()));
    line->addLayout(text, 1);
    if (params.favorites) {
        ui::NasIconButton::Look look;
        look.iconColor = params.accent;
        // The callback and the shortcut are captured by value, because the parameters are only
        // borrowed for the build while the button can be pressed long after. For favourites
        // onUnfavorite must be set: calling an empty std::function throws.
        auto* unstar = new ui::NasIconButton(ui::NasIcon::starFilled, look, nas::tr("files.favorite.remove"),
                                             [onUnfavorite = params.onUnfavorite, shortcut] { onUnfavorite(shortcut); });
        unstar->setObjectName("filesUnfavorite");
        line->addWidget(unstar);
    }
    line->addWidget(new ui::NasIconView(ui::NasIcon::chevronRight, 18));
    row->setContent(content);
    row->setOnTap([onOpen = params.onOpen, shortcut] { onOpen(shortcut); });
    return row;
}

}  // namespace

QWidget* makeFilesShortcutList(const FilesShortcutListParams& params) {
    if (params.shortcuts.empty()) {
        auto* empty = new ui::NasEmptyState(nas::tr("common.empty"),
                                            nas::tr(params.favorites ? "files.favorite.empty" : "files.recent.empty"),
                                            params.favorites ? ui::NasIcon::star : ui::NasIcon::history);
        empty->setObjectName("filesShortcutsEmpty");
        return empty;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName("filesShortcuts");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 24);
    rows->setSpacing(0);
    for (size_t i = 0; i < params.shortcuts.size(); ++i) {
        // Dividers go between rows only, so three folders get two.
        if (i > 0) rows->addWidget(filesDivider());
        rows->addWidget(shortcutRow(params, params.shortcuts[i]));
    }
    // The stretch takes the spare height, so a short list stays packed at the top instead of
    // spreading its rows over the viewport.
    rows->addStretch(1);
    scroll->setWidget(list);
    list->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    return scroll;
}

}  // namespace nas
