#pragma once

class QWidget;

namespace nas {

// A page's own heading that says what the narrow layout's app bar already says (the page's name): it shows only in
// the wide layout. The heading follows the width of the window that holds `page`, the page it belongs to.
void hideUnderNarrowAppBar(QWidget* heading, QWidget* page);

}  // namespace nas
