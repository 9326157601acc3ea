/*
 * Builds a dialog with one tappable row per entry and turns a tap into a closed sheet followed by
 * that entry's action. The constructor strips dividers first, so the row number in the object
 * names, in the tap handlers and in choose() is the position in _entries. openOver() returns a
 * sheet that is already open and deletes itself on closing, so its pointer must not be used past
 * that.
 */
#include "nas_ui/menus/nas_action_sheet.h"

#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas::ui {

NasActionSheet::NasActionSheet(std::vector<NasMenuEntry> entries, QWidget* parent, const QString& title)
    : NasDialogFrame(parent, title) {
    setObjectName("actionSheet");
    setMinimumWidth(280);
    // Removal comes before the rows are built because each row captures its index: Open, divider,
    // Delete leaves Delete at 1, and choose(1) runs it.
    std::erase_if(entries, [](const NasMenuEntry& e) { return e.isDivider; });
    _entries = std::move(entries);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(0);
    if (!title.isEmpty()) {
        NasElidedLabel* heading = makeLabel(title, 13, QFont::DemiBold, NasTextColor::secondary());
        heading->setContentsMargins(16, 0, 16, 8);
        column->addWidget(heading);
    }
    for (size_t i = 0; i < _entries.size(); ++i) {
        const NasMenuEntry& entry = _entries[i];
        auto* row = new NasHoverable;
        row->setObjectName(QStringLiteral("sheetRow:%1").arg(i));
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(16);
        // Plain entries follow the theme as it changes; coloured ones take the colour of the theme they open in.
        const bool plain = !entry.danger && entry.iconTone == NasMenuIconTone::label;
        const std::optional<QColor> iconColor = plain ? std::nullopt : std::optional<QColor>(nasMenuIconColor(entry, nasTheme(this)));
        auto* icon = new NasIconView(entry.icon, 22, iconColor);
        icon->setObjectName(QStringLiteral("sheetIcon:%1").arg(i));
        line->addWidget(icon);
        line->addWidget(makeLabel(entry.label, 15, QFont::Normal, entry.danger ? NasTextColor::danger() : NasTextColor::onSurface()), 1);
        row->setContent(content);
        if (entry.onSelected) {
            row->setOnTap([this, i] { choose(i); });
        } else {
            // The row itself stays enabled but has no tap handler; only its content is disabled.
            content->setEnabled(false);
        }
        column->addWidget(row);
    }
}

NasActionSheet* NasActionSheet::openOver(std::vector<NasMenuEntry> entries, QWidget* parent, const QString& title) {
    auto* sheet = new NasActionSheet(std::move(entries), parent, title);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void NasActionSheet::choose(size_t row) {
    if (row >= _entries.size() || !_entries[row].onSelected) return;
    // Copied out first, so the call below does not depend on the sheet or _entries outliving
    // accept(), which ends a sheet opened with WA_DeleteOnClose.
    std::function<void()> run = _entries[row].onSelected;
    accept();
    run();
}

}  // namespace nas::ui

#include "moc_nas_action_sheet.cpp"
