#pragma once

#include "features/music/shell/compat/ui/custom_expandable_search_bar.h"

#include "nas_ui/scope/kept_text.h"

namespace nas::ui {
class NasTextController;
}

namespace nas::music {

// The search field of the music top bars: the folding search field over a text the field owns, which follows
// the owner's search text (`showText` after each change of it) without echoing it back as typing.
class MusicSearchField : public CustomExpandableSearchBar {
public:
    MusicSearchField(ui::TextSource hint, Callbacks callbacks, int height, bool initiallyExpanded, QWidget* parent = nullptr);

    // Shows the owner's search text when it differs from the field's.
    void showText(const QString& text);
    ui::NasTextController* text() const { return _owned; }

private:
    MusicSearchField(ui::NasTextController* text, const QString& hint, Callbacks callbacks, int height, bool initiallyExpanded,
                     QWidget* parent);
    ui::NasTextController* _owned;
};

}  // namespace nas::music
