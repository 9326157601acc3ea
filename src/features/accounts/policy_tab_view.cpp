/*
 * Draws a user's access policy as a form, and asks for a new path rule in a dialog. The view is
 * built once from the state it is given and keeps no copy of it: a control calls one of the
 * actions, and the owner then changes the state and builds a new view. The scroll offset travels
 * from the old view to the new one through scrollPosition and the constructor. The dialog stands
 * apart from the view and hands the new rule to its caller as a coroutine result.
 */
#include "features/accounts/policy_tab_view.h"

#include "features/accounts/account_widgets.h"
#include "nas_core/app_registry.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

ui::NasElidedLabel* heading(const char* key) { return ui::makeLabel(t(key), 15, QFont::DemiBold, ui::NasTextColor::onSurface()); }

ui::NasElidedLabel* hint(const char* key) {
    ui::NasElidedLabel* label = ui::makeLabel(t(key), 12, QFont::Normal, ui::NasTextColor::secondary());
    label->setWrapping(true);
    return label;
}

// The values are the strings a rule holds and setAccess receives; the labels are translated and
// are just for show.
std::vector<ui::NasDropdownItem> accessChoices() {
    return {{QVariant(QStringLiteral("ro")), t("accounts.policy.access.ro")}, {QVariant(QStringLiteral("rw")), t("accounts.policy.access.rw")}};
}

}  // namespace

// Loading wins over an error, and an error over the form. In the first two cases _scroll stays
// null.
PolicyTabView::PolicyTabView(const PolicyState& state, bool canSave, Actions actions, int scroll, QWidget* parent) : QWidget(parent) {
    setObjectName("policyTab");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (state.loading) {
        auto* loading = new ui::NasLoading;
        loading->setObjectName("policyLoading");
        column->addWidget(loading);
        return;
    }
    if (state.error) {
        // The retry label is the system's own text.
        auto* failed = new ui::NasErrorState(*state.error, actions.retry, nas::tr(QStringLiteral("common.retry")));
        failed->setObjectName("policyError");
        column->addWidget(failed);
        return;
    }
    _scroll = new QScrollArea;
    ui::makeTransparentScroll(_scroll, content(state, canSave, actions));
    column->addWidget(_scroll);
    // Once laid out, so that a redraw after a change keeps the reader's place.
    QTimer::singleShot(0, _scroll, [area = QPointer<QScrollArea>(_scroll), scroll] {
        // Before the layout has run, the bar's range is still empty and a value such as 240 would
        // be cut to 0. If the new form is shorter than the old one, the bar stops at its new end.
        if (area) area->verticalScrollBar()->setValue(scroll);
    });
}

// Gives 0 while loading or after an error, when there is no scroll area, so a form that follows
// such a view starts at the top.
int PolicyTabView::scrollPosition() const { return _scroll ? _scroll->verticalScrollBar()->value() : 0; }

QWidget* PolicyTabView::content(const PolicyState& state, bool canSave, const Actions& actions) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);
    column->addWidget(heading("accounts.policy.apps"));
    QCheckBox* restrict = ui::makeNasCheckBox(t("accounts.policy.restrict"));
    restrict->setObjectName("policyRestrict");
    restrict->setChecked(state.restrictApps);
    // The clicked signal comes from the user and not from setChecked, so drawing the state does
    // not report a change. The action is copied into the lambda because the constructor's actions
    // are gone once it returns.
    connect(restrict, &QCheckBox::clicked, this, [set = actions.setRestrict](bool on) { set(on); });
    column->addWidget(restrict, 0, Qt::AlignLeft);
    if (state.restrictApps) {
        auto* chips = new QWidget;
        chips->setObjectName("policyApps");
        auto* flow = new ui::NasFlowLayout(8, chips);
        for (const AppDescriptor& app : AppRegistry::all()) {
            // An allowed app that is not visible gets no chip, though its id stays in the state.
            if (!app.visible) continue;
            const QString id = app.id;
            // The chip's own bool is ignored: the action gets the id alone and has to flip that
            // app against the state.
            auto* chip = new ui::NasChip(nas::tr(app.nameKey), state.allowedApps.contains(id), [toggle = actions.toggleApp, id](bool) { toggle(id); });
            chip->setObjectName(QStringLiteral("policyApp:") + id);
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    column->addWidget(hint("accounts.policy.appsHint"));
    column->addWidget(accountsDivider());

    auto* pathsHeader = new QHBoxLayout;
    pathsHeader->addWidget(heading("accounts.policy.paths"), 1);
    auto* add = iconTextButton(ui::NasIcon::add, t("accounts.policy.addPath"), actions.addPath);
    add->setObjectName("policyAddPath");
    pathsHeader->addWidget(add);
    column->addLayout(pathsHeader);
    if (state.paths.empty()) column->addWidget(hint("accounts.policy.pathHint"));
    // A row knows its rule by the index it had when drawn. Once the first of three rules is
    // removed, the old second rule has index 0 while its row would still send 1, so the rows must
    // be redrawn after a removal.
    for (int i = 0; i < int(state.paths.size()); ++i) {
        const PolicyRule& rule = state.paths[size_t(i)];
        auto* rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("policyPath:%1").arg(i));
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        row->addWidget(new ui::NasIconView(ui::NasIcon::folder, 20));
        row->addWidget(ui::makeLabel(rule.path, 14, QFont::Normal, ui::NasTextColor::onSurface()), 1);
        // An access other than "rw" is shown as "ro", so the dropdown gets a value that is among
        // its items even when the rule's text is empty or unknown. Drawing it this way does not
        // alter the rule.
        auto* access = new ui::NasDropdown({.value = QVariant(rule.access == QLatin1String("rw") ? rule.access : QStringLiteral("ro")),
                                            .initialValue = std::nullopt,
                                            .items = accessChoices(),
                                            .onChanged = [set = actions.setAccess, i](const QVariant& v) { set(i, v.toString()); },
                                            .decoration = std::nullopt,
                                            .hint = std::nullopt,
                                            .dense = true,
                                            .expanded = false});
        access->setObjectName("policyAccess");
        row->addWidget(access);
        auto* remove = new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 32, .iconSize = 18, .radius = 16}, t("ui.accounts.019"),
                                             [removePath = actions.removePath, i] { removePath(i); });
        remove->setObjectName("policyRemovePath");
        row->addWidget(remove);
        column->addWidget(rowWidget);
    }
    auto* save = new ui::NasButton(t("common.save"), ui::NasButton::Variant::filled, actions.save);
    save->setObjectName("policySave");
    save->setEnabled(canSave);
    column->addSpacing(8);
    column->addWidget(save, 0, Qt::AlignLeft);
    column->addStretch(1);
    return box;
}

QCoro::Task<std::optional<PolicyRule>> askPolicyPath(QWidget* parent) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const LabelledField path = labelledField(t("accounts.policy.path"), QString());
    path.field->setObjectName("policyPathField");
    path.field->setPlaceholderText(t("accounts.policy.pathHint"));
    column->addWidget(path.widget);
    // Shared by the chips' callback and this coroutine, so the choice can still be read after the
    // dialog and its widgets are gone.
    auto access = std::make_shared<QString>(QStringLiteral("ro"));
    // The callback needs the very chips that are being constructed with it, so it gets a holder
    // that is filled just afterwards. The QPointer inside turns null when the chips are destroyed.
    auto shown = std::make_shared<QPointer<ui::NasFloatingChips>>();
    auto* segments = new ui::NasFloatingChips({t("accounts.policy.access.ro"), t("accounts.policy.access.rw")}, 0,
                                              [access, shown](int index) {
                                                  *access = index == 1 ? QStringLiteral("rw") : QStringLiteral("ro");
                                                  if (*shown) (*shown)->setSelectedIndex(index);
                                              }, false);
    *shown = segments;
    segments->setObjectName("policyPathAccess");
    column->addWidget(segments);
    ui::NasTitledDialog* dialog = accountsDialog(parent, ui::translated("accounts.policy.addPath"), body, ui::translated("common.save"), 400);
    dialog->setObjectName("policyPathDialog");
    // The field lives in the dialog's body and may be destroyed during the wait; a null pointer
    // afterwards counts as a cancel.
    QPointer<QLineEdit> field(path.field);
    const bool confirmed = co_await confirmedDialog(dialog);
    if (!confirmed || !field) co_return std::nullopt;
    const QString typed = field->text().trimmed();
    // A blank path ends like a cancel. Otherwise " /media/films " with the second chip picked
    // gives {"/media/films", "rw"}.
    if (typed.isEmpty()) co_return std::nullopt;
    co_return PolicyRule{typed, *access};
}

}  // namespace nas

#include "moc_policy_tab_view.cpp"
