#pragma once

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/compat/ui/sort_menu_items.h"
#include "nas_ui/scope/kept_text.h"

#include <functional>
#include <vector>

namespace nas::music {

template <class Field, class Order>
using MusicSortSpec = SortMenuChoice<Field, Order>;

// The sort button of the music top bars: marked while the owner's choice is not its default; a press opens the
// specs the filter lets through below the button, the current one checked, and a choice goes to `onSelected`
// (also the current one: the owner decides whether that reloads). The entries are taken from the field and
// order of the moment of the press.
template <class Field, class Order>
class MusicSortButton : public MusicSquareButton {
public:
    using Spec = MusicSortSpec<Field, Order>;
    struct Binding {
        std::function<Field()> field;
        std::function<Order()> order;
        std::function<void(Field, Order)> onSelected;
        std::function<bool(Field, Order)> isDefault;
        std::function<bool(const Spec&)> filter;  // none: every spec
    };

    MusicSortButton(std::vector<Spec> specs, Binding binding, QWidget* parent = nullptr)
        : MusicSquareButton(ui::NasIcon::sortByAlpha, textOf("sort"), {}, parent), _specs(std::move(specs)),
          _binding(std::move(binding)) {
        setOnPressed([this] { open(); });
        sync();
    }

    // The specs the filter lets through, in order.
    std::vector<Spec> visible() const {
        std::vector<Spec> out;
        for (Spec spec : _specs) {
            spec.shown = spec.shown && (!_binding.filter || _binding.filter(spec));
            if (spec.shown) out.push_back(spec);
        }
        return out;
    }
    std::vector<ui::NasMenuEntry> entries() const {
        return buildSortMenuItems<Field, Order>(visible(), _binding.field(), _binding.order(), _binding.onSelected);
    }
    ui::NasMenuPopup* open() { return showMusicMenuBelow(this, entries(), objectName() + QStringLiteral("Menu")); }
    // Marks the button from the owner's choice (the owner calls it after each change).
    void sync() { setActive(!_binding.isDefault(_binding.field(), _binding.order())); }

private:
    std::vector<Spec> _specs;
    Binding _binding;
};

}  // namespace nas::music
