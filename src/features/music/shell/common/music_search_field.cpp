#include "features/music/shell/common/music_search_field.h"

#include "nas_ui/inputs/nas_text_controller.h"

namespace nas::music {

MusicSearchField::MusicSearchField(const QString& hint, Callbacks callbacks, int height, bool initiallyExpanded, QWidget* parent)
    : MusicSearchField(new ui::NasTextController, hint, std::move(callbacks), height, initiallyExpanded, parent) {}

MusicSearchField::MusicSearchField(ui::NasTextController* text, const QString& hint, Callbacks callbacks, int height, bool initiallyExpanded,
                                   QWidget* parent)
    : CustomExpandableSearchBar(text, hint, std::move(callbacks), height, initiallyExpanded, parent), _owned(text) {
    _owned->setParent(this);
}

void MusicSearchField::showText(const QString& text) {
    if (_owned->text() != text) _owned->setText(text);
}

}  // namespace nas::music
