#pragma once

#include "features/music/shell/compat/music_text_table.h"
#include "nas_ui/menus/nas_context_menu.h"

#include <functional>
#include <vector>

namespace nas::music {

// One entry of a sort menu: a field and an order, the label's key in the music text table, a divider before it,
// whether it is offered at all, and its icon (none: a blank where the check mark goes).
template <class Field, class Order>
struct SortMenuChoice {
    Field field;
    Order order;
    const char* labelKey;
    bool dividerBefore = false;
    bool shown = true;
    ui::NasIcon icon = ui::NasIcon::none;
};

// The menu entries of the shown choices: a divider first where one is asked for (also before the first entry), a
// check mark on the current field and order, and a press that reports the entry's field and order.
template <class Field, class Order>
std::vector<ui::NasMenuEntry> buildSortMenuItems(const std::vector<SortMenuChoice<Field, Order>>& choices, Field currentField,
                                                 Order currentOrder, std::function<void(Field, Order)> onSelected) {
    std::vector<ui::NasMenuEntry> entries;
    for (const auto& choice : choices) {
        if (!choice.shown) continue;
        if (choice.dividerBefore) entries.push_back(ui::NasMenuEntry::divider());
        const bool current = choice.field == currentField && choice.order == currentOrder;
        entries.push_back({MusicCompatTr::tr(QString::fromLatin1(choice.labelKey)), current ? ui::NasIcon::check : choice.icon,
                           [onSelected, choice] {
                               if (onSelected) onSelected(choice.field, choice.order);
                           }});
    }
    return entries;
}

}  // namespace nas::music
