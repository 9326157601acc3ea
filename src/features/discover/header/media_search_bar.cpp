/*
 * Lays out the keyword field with its search, back and refresh buttons and passes their actions to
 * the controller. The field and the search button both end in submit, while goBack empties the
 * field and ends the search. The buttons are not switched by these actions themselves: refresh
 * sets their state from the controller whenever its keyword, loading or searching field changes.
 */
#include "features/discover/header/media_search_bar.h"

#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/header/discover_chips.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace nas::discover {

MediaSearchBar::MediaSearchBar(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("mediaSearchBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 4);
    row->setSpacing(8);
    _text = new ui::NasTextController(this);
    // A bar made again (after a language switch) shows the words whose results are on show, with Back beside them.
    _text->setText(controller.mediaKeyword());
    // The text handed to the callback is ignored, as submit reads the editor itself and so works
    // the same from the button.
    _field = new ui::NasSearchField(_text, dtr("discover_media_search_hint"), [this](const QString&) { submit(); });
    _field->setMaximumWidth(kFieldMaxWidth);
    row->addWidget(_field, 1);
    _search = new DiscoverSquareIcon(ui::NasIcon::search, dtr("discover_search"), [this] { submit(); }, true);
    row->addWidget(_search);
    _back = new ui::NasButton(dtr("discover_catalog_back"), ui::NasButton::Variant::text, [this] { goBack(); });
    row->addWidget(_back);
    _refresh = new DiscoverSquareIcon(ui::NasIcon::refresh, dtr("discover_refresh"), [this] {
        if (_controller) runDetached(_controller->loadBrowse(true));
    });
    row->addWidget(_refresh);
    // The field takes spare width first, up to kFieldMaxWidth; the spacer is there for what lies
    // beyond that.
    row->addStretch(0);
    for (ChangeSignal* s : {controller.mediaKeyword.signal(), controller.loading.signal(), controller.mediaSearching.signal()})
        connect(s, &ChangeSignal::changed, this, &MediaSearchBar::refresh);
    // Sets the buttons once by hand, since the signals tell only of later changes.
    refresh();
}

void MediaSearchBar::submit() {
    // A second submit while a search runs starts the newer search; only its answer is shown.
    if (!_controller) return;
    // The text goes on as typed, untrimmed and possibly empty.
    runDetached(_controller->searchMediaKeyword(_field->editor()->text()));
}

// The text controller and the editor are both emptied, even when the controller is gone. Back is
// not hidden here; that follows in refresh once mediaKeyword is empty.
void MediaSearchBar::goBack() {
    _text->clear();
    _field->editor()->clear();
    if (_controller) _controller->clearMediaSearch();
}

void MediaSearchBar::refresh() {
    if (!_controller) return;
    _search->setEnabled(!_controller->mediaSearching());
    _refresh->setEnabled(!_controller->loading());
    // Depends on the keyword the controller holds, not on the typed text, so typing alone does not
    // bring up Back.
    _back->setVisible(!_controller->mediaKeyword().isEmpty());
}

}  // namespace nas::discover

#include "moc_media_search_bar.cpp"
