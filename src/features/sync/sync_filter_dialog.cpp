/*
 * Builds the dialog for a task's file filter and hands back the edited filter. The dialog works on
 * its own copy: switches and unit menus write to it as they change, and the text fields are parsed
 * only when result() is called. The caller's filter is never written to, so closing without Save
 * leaves nothing to undo. editSyncFilter wraps the dialog in a coroutine, which reads the result
 * and then disposes of the dialog.
 */
#include "features/sync/sync_filter_dialog.h"

#include "features/sync/sync_wizard_rules.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

namespace {

// A size below 1 leaves the field empty, so that its placeholder shows instead of a zero.
QString sizeText(qint64 size) { return size < 1 ? QString() : QString::number(size); }

}  // namespace

SyncFilterDialog::SyncFilterDialog(const SyncFilterConfig& filter, QWidget* parent)
    : ui::NasDialogFrame(parent, ui::translated(QStringLiteral("sync.wizard.filterTitle"))), _copy(filter) {
    setObjectName(QStringLiteral("syncFilterDialog"));
    // The content is fixed 20 narrower than the dialog, so it does not need to scroll sideways.
    const int width = syncDialogWidth(parent, 580);
    auto* content = new QWidget;
    content->setFixedWidth(width - 20);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    QLabel* heading = ui::makeLabel(QString(), 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    ui::keepText(heading, ui::translated(QStringLiteral("sync.wizard.filterTitle")));
    column->addWidget(heading);

    // The helper holds the local layout by reference and is used only inside this constructor. The
    // `apply` functions live on in the rows, so they capture only the dialog.
    const auto addSwitch = [&](const char* name, const char* key, bool on, std::function<void(bool)> apply) {
        auto* row = new SyncSwitchRow(QString(), std::nullopt, on, std::move(apply));
        row->box()->setObjectName(QString::fromLatin1(name));
        ui::keepText(row->box(), ui::translated(QString::fromLatin1(key)));
        column->addWidget(row);
    };
    addSwitch("smallSwitch", "sync.wizard.filterSmall", _copy.excludeSmallEnabled,
              [this](bool on) { _copy = _copy.copyWith({.excludeSmallEnabled = on}); });
    // Builds the size row and also sets _smallSize, which result() reads without a check. The call
    // for the large size below does the same for _largeSize.
    column->addWidget(sizeRow(QStringLiteral("small"), _copy.excludeSmallSize, _copy.excludeSmallUnit, true));
    addSwitch("largeSwitch", "sync.wizard.filterLarge", _copy.excludeLargeEnabled,
              [this](bool on) { _copy = _copy.copyWith({.excludeLargeEnabled = on}); });
    column->addWidget(sizeRow(QStringLiteral("large"), _copy.excludeLargeSize, _copy.excludeLargeUnit, false));
    addSwitch("hiddenSwitch", "sync.wizard.filterHidden", _copy.excludeHidden,
              [this](bool on) { _copy = _copy.copyWith({.excludeHidden = on}); });
    addSwitch("extSwitch", "sync.wizard.filterExt", _copy.excludeExtensionEnabled,
              [this](bool on) { _copy = _copy.copyWith({.excludeExtensionEnabled = on}); });
    // The list is shown joined by ", " and goes back through parseSyncExtensions in result(), so
    // edits here do not reach _copy before that.
    _extensions = new QLineEdit(_copy.excludeExtensions.join(QStringLiteral(", ")));
    _extensions->setObjectName(QStringLiteral("extensions"));
    _extensions->setPlaceholderText(QStringLiteral("jpg, png, tmp"));
    column->addWidget(_extensions);

    QScrollArea* scroll = syncScroll(content, Qt::Vertical);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(syncDialogButton("cancel", "common.cancel", false, [this] { reject(); }));
    actions->addWidget(syncDialogButton("save", "common.save", true, [this] { accept(); }));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->addWidget(scroll);
    outer->addLayout(actions);
    // The size hint is taken once all rows are in. A content height of 400 gives a dialog 470
    // high; 600 would give 670 and is held at 560, with the rest reached by scrolling.
    content->adjustSize();
    resize(width, std::min(content->sizeHint().height() + 70, 560));
}

// One builder serves both limits: `small` chooses which field pointer is set and which unit of the
// copy the menu changes, and `name` only forms the object names, as in "smallSize" and
// "smallUnit".
QWidget* SyncFilterDialog::sizeRow(const QString& name, qint64 size, const QString& unit, bool small) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 0, 0, 4);
    auto* field = new QLineEdit(sizeText(size));
    field->setObjectName(name + QStringLiteral("Size"));
    ui::keepPlaceholder(field, ui::translated(QStringLiteral("sync.wizard.filterSize")));
    (small ? _smallSize : _largeSize) = field;
    std::vector<ui::NasDropdownItem> units;
    for (const char* u : {"KB", "MB", "GB"}) units.push_back({QString::fromLatin1(u), QString::fromLatin1(u)});
    // The handler outlives this call, so it captures `small` by value. Each choice replaces one
    // unit in the copy and leaves the typed number alone.
    auto* units_ = new ui::NasDropdown({.initialValue = unit, .items = units, .onChanged = [this, small](const QVariant& v) {
        _copy = small ? _copy.copyWith({.excludeSmallUnit = v.toString()}) : _copy.copyWith({.excludeLargeUnit = v.toString()});
    }});
    units_->setObjectName(name + QStringLiteral("Unit"));
    units_->setFixedWidth(90);
    layout->addWidget(syncLabelledField(ui::translated(QStringLiteral("sync.wizard.filterSize")), field), 1);
    layout->addWidget(units_, 0, Qt::AlignBottom);
    return row;
}

// Starts from _copy, which already has the switches and units, and adds the three typed values.
// Sizes are taken over even when their switch is off, so a number is not lost by switching its
// rule off.
SyncFilterConfig SyncFilterDialog::result() const {
    return _copy.copyWith({.excludeSmallSize = parseSyncWholeNumber(_smallSize->text()),
                           .excludeLargeSize = parseSyncWholeNumber(_largeSize->text()),
                           .excludeExtensions = parseSyncExtensions(_extensions->text())});
}

QCoro::Task<std::optional<SyncFilterConfig>> editSyncFilter(QWidget* parent, SyncFilterConfig filter) {
    auto* dialog = new SyncFilterDialog(filter, parent);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Without a code the dialog pointer is not used again, neither read nor deleted.
    if (!code) co_return std::nullopt;
    std::optional<SyncFilterConfig> edited;
    // The result comes from the dialog's input fields, so it has to be read before the dialog is
    // given up for deletion.
    if (*code == QDialog::Accepted) edited = dialog->result();
    dialog->deleteLater();
    co_return edited;
}

}  // namespace nas

#include "moc_sync_filter_dialog.cpp"
