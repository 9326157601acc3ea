/*
 * Lists a user's file operations page by page, with two dropdowns and a search text as filters.
 * Filter changes go through _applyFilter(), which returns to offset 0, and the page buttons go
 * through _go(); both end in _load(). _load() takes a snapshot of the filters, asks the server,
 * then stores a page or an error. After each change of that state _list() redraws the rows and
 * refreshPager() the labels and buttons, so the two are called as a pair. A ticket from _loads
 * drops answers that a newer load has overtaken.
 */
#include "features/accounts/file_log_tab.h"

#include "core/api_session.h"
#include "features/accounts/account_list_slot.h"
#include "features/accounts/account_log_rules.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

ui::NasElidedLabel* caption(const QString& text) { return ui::makeLabel(text, 12, QFont::Normal, ui::NasTextColor::onSurface()); }

// The initial value is an empty string, so the list passed in needs an entry with that value for
// the box to open on it; both callers put their "any" entry first with exactly that. The chosen
// QVariant reaches onChosen as plain text.
ui::NasDropdown* filterBox(std::vector<ui::NasDropdownItem> items, std::function<void(const QString&)> onChosen) {
    return new ui::NasDropdown({.value = std::nullopt,
                                .initialValue = QVariant(QString()),
                                .items = std::move(items),
                                .onChanged = [onChosen = std::move(onChosen)](const QVariant& v) { onChosen(v.toString()); },
                                .decoration = std::nullopt,
                                .hint = std::nullopt,
                                .dense = true,
                                .expanded = false});
}

// Turns the empty string that stands for "no filter" in this tab into an absent argument for the
// client call: "" gives nullopt, "failed" stays "failed".
std::optional<QString> unlessEmpty(const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

}  // namespace

FileLogTab::FileLogTab(ApiSession& session, QString uid, QWidget* parent) : QWidget(parent), _session(session), _uid(std::move(uid)) {
    setObjectName("fileLogTab");
    // Must exist before _filters() runs, because the search field built there takes this pointer.
    _queryCtrl = new ui::NasTextController(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_filters());
    column->addWidget(accountsDivider());
    _listSlot = new AccountListSlot;
    column->addWidget(_listSlot, 1);
    column->addWidget(_pager());
    // Comes after _filters(), the list slot and _pager(), since these two calls write to widgets
    // which those steps create: refreshPager() touches the search button as well as the labels and
    // arrows. _load() runs both again before its first wait, so it too has to follow the building.
    _list();
    refreshPager();
    runDetached(_load());
}

QWidget* FileLogTab::_filters() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 8, 24, 8);
    column->setSpacing(8);

    auto* choices = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, choices, 4);
    flow->addWidget(caption(t("accounts.fileLog.action")));
    // The first entry carries an empty value, which _load() later turns into no action filter; the
    // others carry the raw action name as value and a readable label for display.
    std::vector<ui::NasDropdownItem> actions{{QVariant(QString()), t("accounts.fileLog.anyAction")}};
    for (const QString& action : fileLogActions()) actions.push_back({QVariant(action), fileActionLabel(action)});
    auto* actionBox = filterBox(std::move(actions), [this](const QString& action) { setAction(action); });
    actionBox->setObjectName("fileLogAction");
    flow->addWidget(actionBox);
    auto* gap = new QWidget;
    gap->setFixedWidth(8);
    flow->addWidget(gap);
    flow->addWidget(caption(t("accounts.fileLog.status")));
    auto* statusBox = filterBox({{QVariant(QString()), t("accounts.fileLog.anyStatus")},
                                 {QVariant(QStringLiteral("ok")), t("accounts.fileLog.ok")},
                                 {QVariant(QStringLiteral("failed")), t("accounts.fileLog.failed")}},
                                [this](const QString& status) { setStatus(status); });
    statusBox->setObjectName("fileLogStatus");
    flow->addWidget(statusBox);
    column->addWidget(choices);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    // The handler ignores the text it is given, because _load() reads the controller itself. Typed
    // text therefore also counts when a dropdown change starts the load.
    auto* search = new ui::NasSearchField(_queryCtrl, t("accounts.fileLog.queryHint"), [this](const QString&) { _applyFilter(); });
    search->setObjectName("fileLogQuery");
    searchRow->addWidget(search, 1);
    _searchButton = new ui::NasButton(t("common.search"), ui::NasButton::Variant::text, [this] { _applyFilter(); });
    _searchButton->setObjectName("fileLogSearch");
    searchRow->addWidget(_searchButton);
    column->addLayout(searchRow);
    return box;
}

QWidget* FileLogTab::_pager() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(24, 4, 24, 4);
    row->setSpacing(8);
    _totalLabel = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::onSurface());
    _totalLabel->setObjectName("fileLogTotal");
    row->addWidget(_totalLabel);
    _rangeLabel = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::onSurface());
    _rangeLabel->setObjectName("fileLogRange");
    row->addWidget(_rangeLabel);
    row->addStretch(1);
    // The target is worked out from _offset at the moment of the click, not when the button is
    // built. With pages of 50 and an offset of 100, this one asks for 50 and the next button for
    // 150.
    _previous = new ui::NasIconButton(ui::NasIcon::chevronLeft, {}, t("accounts.fileLog.prev"),
                                      [this] { _go(_offset - FileLogPager::kPageSize); });
    _previous->setObjectName("fileLogPrevious");
    row->addWidget(_previous);
    _next = new ui::NasIconButton(ui::NasIcon::chevronRight, {}, t("accounts.fileLog.next"), [this] { _go(_offset + FileLogPager::kPageSize); });
    _next->setObjectName("fileLogNext");
    row->addWidget(_next);
    return box;
}

void FileLogTab::setAction(const QString& action) {
    _action = action;
    _applyFilter();
}

void FileLogTab::setStatus(const QString& status) {
    _status = status;
    _applyFilter();
}

void FileLogTab::_applyFilter() {
    // An offset kept from the old filter could lie past the end of a narrower result: at offset
    // 100, a filter that matches 30 entries would give an empty page.
    _offset = 0;
    runDetached(_load());
}

void FileLogTab::_go(qint64 offset) {
    // Stepping back from less than a full page would go below zero, so the offset stops at the
    // first entry: 30 - 50 = -20 becomes 0.
    _offset = std::max<qint64>(0, offset);
    runDetached(_load());
}

QCoro::Task<void> FileLogTab::_load() {
    QPointer<FileLogTab> self(this);
    const ui::LatestAnswerGuard::Ticket ticket = _loads.next();
    _loading = true;
    _error.reset();
    _list();
    refreshPager();
    // From here to the call, what the request needs is copied into the coroutine. Filters changed
    // during the wait then start a load of their own and do not alter this one, and the client
    // stays alive even if the tab does not.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString uid = _uid;
    const std::optional<QString> action = unlessEmpty(_action);
    const std::optional<QString> status = unlessEmpty(_status);
    // Trimmed first, so a search text of nothing but blanks counts as no search.
    const std::optional<QString> query = unlessEmpty(_queryCtrl->text().trimmed());
    const qint64 offset = _offset;
    std::optional<FilesOpLogListResponse> page;
    std::exception_ptr failure;
    try {
        page = co_await client->filesOpLogs(uid, action, status, query, offset);
    } catch (...) {
        failure = std::current_exception();
    }
    // A filter or page change while this one was under way has the last word.
    if (!self || !_loads.isLatest(ticket)) co_return;
    // Rows and total come from the same answer and are replaced together. On failure both keep
    // their old values, and the error set below hides the old rows because _list() tests it before
    // the items.
    if (page) {
        _items = std::move(page->items);
        _total = page->total;
    } else {
        _error = LiveText::wordedBy([failure] { return accountsFailure(failure); });
    }
    _loading = false;
    _list();
    refreshPager();
}

void FileLogTab::_list() {
    // Loading wins over error, and error over the items, which may still be those of an earlier
    // page. The empty message is thus reached only after a load that succeeded with no entries.
    if (_loading) return _listSlot->showLoading();
    if (_error) return _listSlot->showError(*_error, [this] { runDetached(_load()); });
    if (_items.empty()) return _listSlot->showEmpty(t("accounts.fileLog.empty"), ui::NasIcon::receipt);
    std::vector<QWidget*> rows;
    const QColor green = ui::argb(0xFF22C55E);
    const ui::NasTextColor danger = ui::NasTextColor::danger();
    for (const FilesOpLogItem& item : _items) {
        // Any status other than exactly "ok" is drawn as an error, an unfamiliar one included.
        const bool ok = item.status == QLatin1String("ok");
        auto* row = new AccountRow(fileLogTitle(item), fileLogSubtitle(item),
                                   {.icon = ok ? ui::NasIcon::checkCircle : ui::NasIcon::error, .iconColor = ok ? ui::NasTextColor(green) : danger, .subtitleLines = 2});
        row->setObjectName("fileLogRow");
        rows.push_back(row);
    }
    _listSlot->showRows(rows);
}

void FileLogTab::refreshPager() {
    const FileLogPager pager = FileLogPager::of(_offset, qint64(_items.size()), _total, _loading);
    // While a load runs, or after one fails, this shows the last total received; before the first
    // answer it is 0.
    _totalLabel->setText(nas::tr("accounts.fileLog.total", {{QStringLiteral("count"), _total}}));
    _rangeLabel->setVisible(pager.showRange);
    _rangeLabel->setText(nas::tr("accounts.fileLog.range", {{QStringLiteral("from"), pager.from}, {QStringLiteral("to"), pager.to}}));
    _previous->setEnabled(pager.previous);
    _next->setEnabled(pager.next);
    // Search is off during a load, but the dropdowns stay usable: a choice made then starts a
    // newer load, whose ticket outdates the running one.
    _searchButton->setEnabled(!_loading);
}

}  // namespace nas

#include "moc_file_log_tab.cpp"
