/*
 * Runs the dialog that lists blocked IP rules and lets the user add or remove one. The rules to
 * start with come from the caller, so nothing is read on opening. Both _add() and _remove() go
 * through _change(), which sends the request, has _reload() fetch the list again and reports a
 * failure by snack. present() rebuilds the whole list from _rules and _busy, and has to be called
 * after either of them changes. The caller learns of a new list through _onChanged.
 */
#include "features/accounts/ip_rules_dialog.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/tokens_tab.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

QString countText(size_t count) { return countedText(QStringLiteral("accounts.ipRulesCount"), qint64(count)); }

}  // namespace

IpRulesDialog::IpRulesDialog(ApiSession& session, std::vector<Json> rules, std::function<void(const std::vector<Json>&)> onChanged,
                             QWidget* parent)
    : ui::NasTitledDialog(ui::translated("accounts.ipBlacklist"), parent), _session(session), _rules(std::move(rules)), _onChanged(std::move(onChanged)) {
    setObjectName("ipRulesDialog");
    // The count sits at the title's right end.
    auto* heading = findChild<QWidget*>("dialogTitle");
    // Made before present() is first called, as that sets its text each time.
    _count = ui::makeLabel(countText(_rules.size()), 12, QFont::Normal, ui::NasTextColor::secondary());
    _count->setObjectName("ipRulesCount");
    _count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (heading) {
        auto* titleRow = new QWidget;
        auto* row = new QHBoxLayout(titleRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto* column = static_cast<QVBoxLayout*>(layout());
        // The heading gives up its place in the dialog's column to titleRow before it is added to
        // the new row; the other way round, the column would no longer hold it and there would be
        // nothing to replace. replaceWidget() returns the old layout item, which now belongs to
        // the caller, hence the delete. The heading widget itself lives on.
        delete column->replaceWidget(heading, titleRow);
        row->addWidget(heading, 1);
        row->addWidget(_count);
    }
    auto* body = new QWidget;
    // A fixed size keeps the dialog from growing or shrinking as rules come and go; a long list
    // scrolls inside it.
    body->setFixedSize(bodySizeFor(parent, QSize(460, 380)));
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    setBody(body);
    _addButton = iconTextButton(ui::NasIcon::add, t("ui.accounts.012"), [this] { runDetached(_add()); });
    _addButton->setObjectName("ipRuleAdd");
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { accept(); }), ui::translated("common.close"));
    close->setObjectName("ipRulesClose");
    actions()->addWidget(_addButton);
    actions()->addWidget(close);
    // Needs the count label, the add button and the body with its layout, so it stays last.
    present();
}

void IpRulesDialog::present() {
    _count->setText(countText(_rules.size()));
    _addButton->setEnabled(!_busy);
    QWidget* next;
    if (_rules.empty()) {
        ui::NasElidedLabel* none = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("ui.accounts.h2476e7"));
        none->setAlignment(Qt::AlignCenter);
        none->setObjectName("ipRulesEmpty");
        next = none;
    } else {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (size_t i = 0; i < _rules.size(); ++i) {
            if (i > 0) column->addWidget(accountsDivider());
            // The handler below captures this copy by value, since _rules may be replaced while
            // the removal is still under way and an index or reference would then point at the
            // wrong rule or at none.
            const QString rule = accountText(_rules[i], "rule");
            auto* remove = new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 32, .iconSize = 18, .radius = 16}, t("ui.accounts.019"),
                                                 [this, rule] { runDetached(_remove(rule)); });
            remove->setObjectName("ipRuleRemove");
            // An entry without a rule text gives the server nothing to remove, so its button stays
            // off. During a change the buttons of all rows are off.
            remove->setEnabled(!rule.isEmpty() && !_busy);
            auto* row = new AccountRow(rule, t("ui.accounts.018"), {.icon = ui::NasIcon::block, .margins = {4, 4, 4, 4}}, remove);
            row->setObjectName(QStringLiteral("ipRule:") + rule);
            column->addWidget(row);
        }
        column->addStretch(1);
        auto* scroll = new QScrollArea;
        ui::makeTransparentScroll(scroll, list);
        next = scroll;
    }
    auto* column = static_cast<QVBoxLayout*>(body()->layout());
    // _content is null on the first call. Later, this can run inside the click of a remove button
    // that sits in the old content, because _change() calls present() before its first wait; a
    // plain delete here would destroy that button in the middle of its own click.
    if (_content) {
        column->removeWidget(_content);
        ui::discardWidget(_content);
    }
    _content = next;
    column->addWidget(next, 1);
}

QCoro::Task<void> IpRulesDialog::_add() {
    QPointer<IpRulesDialog> self(this);
    const LabelledField field = labelledField(t("ui.accounts.013"), QString(), t("ui.accounts.014"));
    field.field->setObjectName("ipRuleField");
    // The question dialog owns the field's life, so the handler holds it weakly and reads a
    // vanished field as empty text.
    QPointer<QLineEdit> input(field.field);
    ui::NasTitledDialog* ask = accountsDialog(this, ui::translated("ui.accounts.012"), field.widget, ui::translated("ui.accounts.015"), 360);
    ask->setObjectName("ipRuleAddDialog");
    // A refused rule leaves the question open with what was typed; blanks only close it with nothing sent.
    confirmBySubmitting(ask, [self, input]() -> QCoro::Task<bool> {
        const QString rule = input ? input->text().trimmed() : QString();
        if (!self || rule.isEmpty()) co_return true;
        // The result decides whether the question closes: true closes it, false leaves it open for
        // another try.
        co_return co_await self->_change(rule, true);
    });
    co_await ui::awaitNasDialog(ask);
}

// The result is dropped because there is no question to keep open here; _change() has already
// shown a failure by then.
QCoro::Task<void> IpRulesDialog::_remove(QString rule) { co_await _change(std::move(rule), false); }

QCoro::Task<bool> IpRulesDialog::_change(QString rule, bool add) {
    QPointer<IpRulesDialog> self(this);
    // Set and drawn before the request goes out, so the dialog's add and remove buttons cannot
    // start a second change while this one waits.
    _busy = true;
    present();
    // Looked up now, while the dialog surely exists, and held weakly. A refusal that arrives after
    // the dialog is gone can then still be handed to the host.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::exception_ptr failure;
    try {
        Json body = Json::object();
        body["rule"] = jsonOf(rule);
        // Only the chosen branch is evaluated, so the body is moved once.
        QCoro::Task<Json> call = add ? client->securityIpAdd(std::move(body)) : client->securityIpRemove(std::move(body));
        co_await std::move(call);
        co_await _reload();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        ui::NasSnack::showOn(host, LiveText::withFailure(QLatin1String(add ? "accounts.joinFailed" : "accounts.removeFailed"), failure, accountsFailure),
                             {.error = true});
    // _reload() has already drawn the new rules, but with _busy still set, so their buttons came
    // out disabled. This second present() turns them on again, and after a failure it does the
    // same for the old rules.
    if (self) {
        _busy = false;
        present();
    }
    co_return !failure;
}

// Has no try of its own: if the reading fails, the exception passes to the catch in _change(), and
// _rules stays as it was.
QCoro::Task<void> IpRulesDialog::_reload() {
    QPointer<IpRulesDialog> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _reloads.next();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::vector<Json> rules = accountItems(co_await client->securityIpList());
    // A closed dialog hands nothing back: the page keeps the list it had. Only the newest reading is shown.
    if (!self || !_reloads.isLatest(ticket)) co_return;
    // Stored before the callback, which is given the member itself, so the caller and the dialog
    // work from the same list.
    _rules = std::move(rules);
    if (_onChanged) _onChanged(_rules);
    present();
}

// Changes made in the dialog reach the caller through onChanged alone; the task ends without a
// result, and the list passed in is the caller's own copy.
QCoro::Task<void> showIpRules(QWidget* parent, ApiSession& session, std::vector<Json> rules,
                              std::function<void(const std::vector<Json>&)> onChanged) {
    auto* dialog = new IpRulesDialog(session, std::move(rules), std::move(onChanged), parent);
    co_await ui::awaitNasDialog(dialog);
}

}  // namespace nas

#include "moc_ip_rules_dialog.cpp"
