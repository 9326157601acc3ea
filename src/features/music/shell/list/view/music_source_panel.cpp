/*
 * Builds the list of source folders with a tick box for each and shows it either bare or in a
 * pop-up. The panel itself knows rows by index only; makeMusicSourcePanel translates an index back
 * into a folder path before it calls the owner. A tick changes the box first and then tells the
 * owner, and the reset clears the boxes before its own callback. The panel keeps no list of the
 * selection: the owner supplies it when the panel is built.
 */
#include "features/music/shell/list/view/music_source_panel.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_checkbox.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nas::music {

MusicSourcePanel::MusicSourcePanel(std::vector<Entry> entries, std::function<void(int, bool)> onToggle, std::function<void()> onReset,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("musicSourcePanel"));
    setMaximumHeight(500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Medium, ui::NasTextColor::onSurface()), textOf("source")));
    header->addStretch();
    auto* reset = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this, onReset] {
        // The boxes are looked up when the button is pressed, because the rows are built after it.
        // The owner may leave onReset empty, whereas onToggle is called without a check and must
        // be set.
        for (auto* box : findChildren<CustomCheckbox*>()) box->setValue(false);
        if (onReset) onReset();
    }), textOf("reset"));
    reset->setObjectName(QStringLiteral("musicSourceReset"));
    header->addWidget(reset);
    column->addLayout(header);
    column->addWidget(new ui::NasDivider);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(2);
    if (entries.empty()) {
        auto* none = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), textOf("no_path"));
        none->setContentsMargins(8, 12, 8, 12);
        rows->addWidget(none);
    }
    for (int i = 0; i < int(entries.size()); ++i) {
        const Entry& entry = entries[std::size_t(i)];
        auto* row = new QHBoxLayout;
        // The box starts without a handler because its handler needs the pointer to the box, which
        // exists only after this line.
        auto* box = new CustomCheckbox(entry.selected, {});
        // The tick follows at once; the owner reloads its list.
        box->setOnChanged([box, onToggle, i](bool value) {
            box->setValue(value);
            onToggle(i, value);
        });
        row->addWidget(box);
        auto* label = ui::makeLabel(entry.label, 12, QFont::Normal, ui::NasTextColor::onSurface());
        // The label is a folder path, so it is shown as plain text and characters such as < in a
        // name are not taken for markup.
        ui::usePlainText(label);
        row->addWidget(label, 1);
        auto* mark = new ui::NasIconView(entry.valid ? ui::NasIcon::checkCircle : ui::NasIcon::cancel, 16,
                                         entry.valid ? QColor(0x2E, 0x7D, 0x32) : QColor(0xD3, 0x2F, 0x2F));
        mark->setObjectName(entry.valid ? QStringLiteral("musicSourceValid") : QStringLiteral("musicSourceInvalid"));
        row->addWidget(mark);
        rows->addLayout(row);
    }
    // Takes up the spare height, so that a few rows stay together at the top of the list.
    rows->addStretch();
    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, list);
    // The list has the same height for any number of folders; what does not fit is scrolled.
    scroll->setFixedHeight(kListHeight);
    column->addWidget(scroll);
}

// Entries and paths are filled in the same order, so a row's index finds its path. With folders /a
// and /b and /b selected, the second row starts ticked, and ticking the first calls onToggle("/a",
// true). A selected path that is not in the catalog gets no row.
MusicSourcePanel* makeMusicSourcePanel(const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                                       std::function<void(const QString&, bool)> onToggle, std::function<void()> onReset) {
    std::vector<MusicSourcePanel::Entry> entries;
    QStringList paths;
    for (const auto& item : catalog) {
        entries.push_back({item.path, item.valid, selected.contains(item.path)});
        paths.append(item.path);
    }
    return new MusicSourcePanel(
        entries, [paths, onToggle](int index, bool on) { onToggle(paths.value(index), on); }, std::move(onReset));
}

// Takes the unused anchor so that its signature equals that of showMusicSourcePopup, which lets
// showMusicSourcePopupFor choose between the two in one expression. The panel comes back without a
// parent, and the caller has to place it in one.
QWidget* makeMusicSourcePanelWidget(QWidget*, const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                                    std::function<void(const QString&, bool)> onToggle, std::function<void()> onReset) {
    return makeMusicSourcePanel(catalog, selected, std::move(onToggle), std::move(onReset));
}

QWidget* showMusicSourcePopup(QWidget* anchor, const std::vector<MusicListPathItem>& catalog, const QStringList& selected,
                              std::function<void(const QString&, bool)> onToggle, std::function<void()> onReset) {
    auto* panel = makeMusicSourcePanel(catalog, selected, std::move(onToggle), std::move(onReset));
    constexpr int kWidth = 320;
    auto* popup = new QWidget(anchor, Qt::Popup);
    // The pop-up is deleted when it closes, so a caller that keeps the returned pointer needs a
    // QPointer.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("musicSourcePopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    popup->setAutoFillBackground(true);
    // A pop-up is a window of its own and does not take over its parent's palette, so the anchor's
    // theme is set explicitly.
    popup->setPalette(ui::nasTheme(anchor).palette());
    // The size has to be final before the move, since the placement is worked out from
    // popup->size().
    popup->resize(kWidth, popup->sizeHint().height());
    moveMusicPopupUnder(popup, anchor);
    popup->show();
    return popup;
}

void moveMusicPopupUnder(QWidget* popup, QWidget* anchor) {
    // Aims 4 pixels below the anchor: for one 32 pixels high, the wanted top is 36 pixels under
    // the anchor's own top.
    popup->move(ui::nasPopupPositionInside(anchor, anchor->mapToGlobal(QPoint(0, anchor->height() + 4)), popup->size()));
}

}  // namespace nas::music
