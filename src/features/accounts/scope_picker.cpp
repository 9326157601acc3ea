/*
 * Lets the user edit a list of scopes through check boxes, a wildcard and quick actions. The
 * controls hold no truth of their own: a click goes to toggle, toggleWildcard or applyAll, which
 * changes _selection, and emitAndRefresh then reports the new list and redraws the controls from
 * it. The build methods enter the boxes and domain labels in two maps that refresh walks, so the
 * constructor has to build the parts before it calls refresh.
 */
#include "features/accounts/scope_picker.h"

#include "features/accounts/account_widgets.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

// The key of the wildcard's box in _boxes; refresh looks it up in the selection just as it does
// the other scopes.
const QString kWildcard = QStringLiteral("*");

ui::NasButton* quickAction(const char* key, const char* name, std::function<void()> onPressed) {
    auto* button = new ui::NasButton(nas::tr(QLatin1String(key)), ui::NasButton::Variant::text, std::move(onPressed));
    button->setObjectName(QLatin1String(name));
    QFont f = button->font();
    f.setPixelSize(12);
    button->setFont(f);
    button->setFixedHeight(28);
    return button;
}

}  // namespace

ScopePicker::ScopePicker(const QStringList& start, std::function<void(const QStringList&)> onChanged, int listHeight, QWidget* parent)
    : QWidget(parent), _selection(start), _onChanged(std::move(onChanged)) {
    setObjectName("scopePicker");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(accountsDivider());

    auto* area = new QWidget;
    // The hint and the list take turns in this fixed height, so switching the wildcard does not
    // change the picker's size.
    area->setFixedHeight(listHeight);
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    ui::NasElidedLabel* hint = ui::makeLabel(nas::tr("accounts.scope.wildcardHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    hint->setAlignment(Qt::AlignCenter);
    hint->setWrapping(true);
    hint->setObjectName("scopeWildcardHint");
    _hint = hint;
    areaColumn->addWidget(hint, 1, Qt::AlignVCenter);
    _list = new QScrollArea;
    _list->setObjectName("scopeDomainList");
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    // With the bar permanently there, the rows keep one width and the read and write cells stay in
    // their columns.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(0);
    for (const QString& domain : scopeDomains()) rowColumn->addWidget(buildDomainRow(domain));
    // Takes up spare height, so that a short list of rows stays together at the top.
    rowColumn->addStretch(1);
    _list->setWidget(rows);
    rows->setAutoFillBackground(false);  // setWidget turns the content's own fill on
    _list->viewport()->setAutoFillBackground(false);
    areaColumn->addWidget(_list, 1);
    column->addWidget(area);

    column->addWidget(accountsDivider());
    column->addWidget(buildWildcardRow());
    // This is refresh and not emitAndRefresh, so the starting list is drawn without being
    // reported.
    refresh();
}

QWidget* ScopePicker::buildHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(0);
    // Empty for now; refresh fills in the count at the end of construction.
    _summary = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _summary->setObjectName("scopeSummary");
    row->addWidget(_summary, 1);
    row->addWidget(quickAction("accounts.scope.allRead", "scopeAllRead", [this] { applyAll(true, false); }));
    row->addWidget(quickAction("accounts.scope.allWrite", "scopeAllWrite", [this] { applyAll(true, true); }));
    row->addWidget(quickAction("accounts.scope.clear", "scopeClear", [this] { applyAll(false, false); }));
    return header;
}

// One scope's check box and label. A tap on the cell reads the selection at that moment and asks
// for the opposite, while the box passes on its own new state; both end in toggle.
QWidget* ScopePicker::buildCell(const QString& scope, const QString& label) {
    auto* cell = new TapRow([this, scope] { toggle(scope, !_selection.has(scope)); });
    cell->setFixedWidth(74);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    QCheckBox* box = ui::makeNasCheckBox(QString());
    box->setObjectName(QStringLiteral("scope:") + scope);
    connect(box, &QCheckBox::clicked, this, [this, scope](bool on) { toggle(scope, on); });
    _boxes[scope] = box;
    row->addWidget(box);
    row->addWidget(ui::makeLabel(label, 12, QFont::Normal, ui::NasTextColor::secondary()), 1);
    return cell;
}

QWidget* ScopePicker::buildDomainRow(const QString& domain) {
    // The row's own tap stands for the read scope: for "files" it turns "files:read" on or off and
    // does not ask for "files:write", which has its own cell.
    auto* rowWidget = new TapRow([this, domain] { toggle(scopeRead(domain), !_selection.has(scopeRead(domain))); });
    rowWidget->setObjectName(QStringLiteral("scopeRow:") + domain);
    rowWidget->setFixedHeight(38);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    auto* name = new ClampedLabel(scopeDomainLabel(domain), 14, ui::NasTextColor::secondary(), 1);
    name->setObjectName(QStringLiteral("scopeLabel:") + domain);
    _domainLabels[domain] = name;
    row->addWidget(name, 1);
    row->addWidget(buildCell(scopeRead(domain), nas::tr("accounts.scope.read")));
    row->addWidget(buildCell(scopeWrite(domain), nas::tr("accounts.scope.write")));
    return rowWidget;
}

// This row sits outside the list area, so the wildcard can still be turned off while the domain
// rows are hidden.
QWidget* ScopePicker::buildWildcardRow() {
    auto* rowWidget = new TapRow([this] { toggleWildcard(!_selection.wildcard()); });
    rowWidget->setObjectName("scopeWildcardRow");
    rowWidget->setFixedHeight(42);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(8);
    QCheckBox* box = ui::makeNasCheckBox(QString());
    box->setObjectName("scope:*");
    connect(box, &QCheckBox::clicked, this, [this](bool on) { toggleWildcard(on); });
    _boxes[kWildcard] = box;
    row->addWidget(box);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(ui::makeLabel(nas::tr("accounts.scope.all"), 14, QFont::Normal, ui::NasTextColor::onSurface()));
    text->addWidget(ui::makeLabel(nas::tr("accounts.scope.allHint"), 11, QFont::Normal, ui::NasTextColor::secondary()));
    row->addLayout(text, 1);
    return rowWidget;
}

// Gives null for a scope without a box, for instance one in the starting list whose domain is not
// among scopeDomains().
QCheckBox* ScopePicker::box(const QString& scope) const {
    const auto it = _boxes.find(scope);
    return it == _boxes.end() ? nullptr : it->second;
}

QString ScopePicker::summaryText() const { return _summary->text(); }

// isHidden tells what refresh asked for; isVisible would also be false while the picker's window
// is not yet on screen.
bool ScopePicker::domainRowsShown() const { return !_list->isHidden(); }

void ScopePicker::toggle(const QString& scope, bool on) {
    _selection.toggle(scope, on);
    emitAndRefresh();
}

void ScopePicker::toggleWildcard(bool on) {
    _selection.toggleWildcard(on);
    emitAndRefresh();
}

void ScopePicker::applyAll(bool read, bool write) {
    _selection.applyAll(read, write);
    emitAndRefresh();
}

// The report goes out before the controls are redrawn. Without a callback the picker still works,
// and its state can be read through selection().
void ScopePicker::emitAndRefresh() {
    if (_onChanged) _onChanged(_selection.report());
    refresh();
}

void ScopePicker::refresh() {
    _summary->setText(countedText(QStringLiteral("accounts.scope.summary"), _selection.summaryCount(), QStringLiteral("n")));
    const bool wildcard = _selection.wildcard();
    _hint->setHidden(!wildcard);
    _list->setHidden(wildcard);
    // setChecked does not emit clicked, so this loop does not lead back into toggle. The box just
    // clicked is set too, because the selection decides what it shows.
    for (const auto& [scope, box] : _boxes) box->setChecked(_selection.has(scope));
    for (const auto& [domain, label] : _domainLabels) {
        // Either scope is enough to give the domain's name the onSurface colour.
        const bool granted = _selection.has(scopeRead(domain)) || _selection.has(scopeWrite(domain));
        label->setColor(granted ? ui::NasTextColor::onSurface() : ui::NasTextColor::secondary());
    }
}

}  // namespace nas

#include "moc_scope_picker.cpp"
