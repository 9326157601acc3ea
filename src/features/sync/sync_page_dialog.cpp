/*
 * Lays out a dialog as one column of heading, body and action row, where the body starts as an
 * empty placeholder that setBody swaps for real content.
 */
#include "features/sync/sync_page_dialog.h"

#include "features/sync/sync_widgets.h"
#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas {

SyncPageDialog::SyncPageDialog(const QString& title, QWidget* parent) : SyncDialogFrame(parent, title) {
    setAttribute(Qt::WA_DeleteOnClose);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(24, 20, 24, 16);
    _column->setSpacing(16);
    ui::NasElidedLabel* heading = ui::makeLabel(title, 20, QFont::DemiBold, ui::NasTextColor::onSurface());
    heading->setObjectName("syncDialogTitle");
    _column->addWidget(heading);
    _body = new QWidget;
    _column->addWidget(_body, 1);
    _actions = new QHBoxLayout;
    _actions->setSpacing(8);
    _actions->addStretch(1);
    _column->addLayout(_actions);
}

void SyncPageDialog::setBody(QWidget* body) {
    discardWidget(_body);
    _body = body;
    // Index 1 keeps the new body right under the heading and above the actions; stretch 1 gives it
    // the spare height.
    _column->insertWidget(1, body, 1);
}

}  // namespace nas
