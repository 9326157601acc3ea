/*
 * Couples the folding search bar to a text controller that lives exactly as long as the field, so
 * that the owner can push its search text in through showText.
 */
#include "features/music/shell/common/music_search_field.h"

#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/scope/kept_text.h"

namespace nas::music {

// The controller is created in the delegating call because the base class needs it before _owned
// can be set. The hint starts empty and is then supplied by keepPlaceholder.
MusicSearchField::MusicSearchField(ui::TextSource hint, Callbacks callbacks, int height, bool initiallyExpanded, QWidget* parent)
    : MusicSearchField(new ui::NasTextController, QString(), std::move(callbacks), height, initiallyExpanded, parent) {
    ui::keepPlaceholder(editor(), std::move(hint));
}

MusicSearchField::MusicSearchField(ui::NasTextController* text, const QString& hint, Callbacks callbacks, int height, bool initiallyExpanded,
                                   QWidget* parent)
    : CustomExpandableSearchBar(text, hint, std::move(callbacks), height, initiallyExpanded, parent), _owned(text) {
    // As a child of the field, the controller is deleted with it.
    _owned->setParent(this);
}

void MusicSearchField::showText(const QString& text) {
    if (_owned->text() != text) _owned->setText(text);
}

}  // namespace nas::music
