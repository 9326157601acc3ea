// The rules view of the smart page: saved searches with a one-line summary of their conditions, their photos,
// deleting, and the editor that creates or changes one.
#include "features/photo/intelligence/photo_smart_page.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/intelligence/smart_rule_draft.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_date_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_hoverable.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QDateTime>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// Words a caught exception as the translated error prefix plus its message. The closure holds the
// exception itself and not a finished string, so each call of it reads the current language again.
LiveText failureText(const std::exception_ptr& failure) {
    return LiveText::wordedBy([failure] { return t("common.error") + QStringLiteral(": ") + errorMessageOf(failure); });
}

// Builds a plain line edit. The input hint only steers on-screen keyboards and refuses no typed
// character, so the draft receives the raw text and nothing is judged until the draft is finished.
QLineEdit* numberField(const QString& text, const QString& placeholder, const QString& name) {
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(placeholder);
    field->setObjectName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// The field under a caption that names it (and its unit): a filled field shows no placeholder.
QWidget* captioned(QLineEdit* field, const char* captionKey) {
    // The box takes over the field that is passed in. The field needs its object name before it
    // comes here, because the caption's name is derived from it: "ruleLatitude" gives
    // "ruleLatitudeCaption".
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* caption = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated(captionKey));
    caption->setObjectName(field->objectName() + QStringLiteral("Caption"));
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    return box;
}

// Lets the user pick the start day (its local midnight) or the end day of a rule being edited.
QCoro::Task<void> pickRuleDay(QPointer<QWidget> form, std::shared_ptr<SmartRuleDraft> draft, std::shared_ptr<std::function<void()>> showDates,
                              bool start) {
    const QDate today = QDate::currentDate();
    // The draft stores the start as seconds since the epoch, so it is turned back into a local
    // calendar day, matching the local midnight it was made from.
    const std::optional<QDate> fromDay = draft->from ? std::optional<QDate>(QDateTime::fromSecsSinceEpoch(*draft->from).date()) : std::nullopt;
    // The end picker opens on the stored end, else on the start day, else on today. With a start
    // of 3 May and no end it opens on 3 May, so the user need not page there from today.
    const QDate initial = start ? fromDay.value_or(today) : draft->end ? *draft->end : fromDay.value_or(today);
    const ui::NasDateDialog::Options options{ui::translated(start ? "photo.smartRule.from" : "photo.smartRule.to"), initial, QDate(1970, 1, 1),
                                             QDate(2100, 1, 1)};
    const std::optional<QDate> day = co_await ui::NasDateDialog::pick(form, options);
    // A dismissed picker leaves the draft untouched. The form can also be destroyed while the
    // picker is open, and then showDates must not run, since it writes to buttons through plain
    // pointers.
    if (!day || !form) co_return;
    // The two ends are stored differently: the start as seconds at local midnight, the end as a
    // bare date. Code that reads them has to convert accordingly.
    if (start) draft->from = SmartRuleDraft::startOfDay(*day);
    else draft->end = *day;
    (*showDates)();
}

}  // namespace

// Adds one part per condition that is set, in a fixed order, and joins them with a dot. Missing
// and empty conditions add nothing, so a rule without conditions gives an empty string.
QString PhotoSmartPage::_conditionsText(const PhotoSmartRuleConditions& c) const {
    QStringList parts;
    if (c.scene && !c.scene->isEmpty()) parts << *c.scene;
    if (c.activity && !c.activity->isEmpty()) parts << *c.activity;
    if (c.faceClusterId && !c.faceClusterId->isEmpty()) {
        // The rule stores only the cluster id, so the name is looked up among the loaded clusters.
        // If the cluster is absent or unnamed, the text falls back to the word for a person and
        // the first six characters of the id.
        const auto it = std::find_if(_clusters.begin(), _clusters.end(), [&](const PhotoFaceClusterItem& k) { return k.id == *c.faceClusterId; });
        parts << (it != _clusters.end() && it->name ? *it->name : t("photo.smartRule.person") + u' ' + c.faceClusterId->left(6));
    }
    // A missing radius counts as 10 km. Latitude 48.13743 and longitude 11.57549 without a radius
    // read "48.137, 11.575 · 10.0 km".
    if (c.place)
        parts << QStringLiteral("%1, %2 · %3 km")
                     .arg(QString::number(c.place->latitude, 'f', 3), QString::number(c.place->longitude, 'f', 3),
                          QString::number(c.place->radiusKm.value_or(10), 'f', 1));
    // One bound is enough to show the range; the open side reads as any time. Only when both are
    // missing is the part left out.
    if (c.from || c.to)
        parts << nas::tr(QStringLiteral("photo.smartRule.range"), {{QStringLiteral("from"), c.from ? smartRuleDate(*c.from) : t("photo.smartRule.anyTime")},
                                                                    {QStringLiteral("to"), c.to ? smartRuleDate(*c.to) : t("photo.smartRule.anyTime")}});
    // An explicit false is treated like a missing value: neither adds a part.
    if (c.favorite.value_or(false)) parts << t("nav.favorites");
    return parts.join(QStringLiteral(" · "));
}

// Builds the pane from the current _rules. The row texts are composed here once, so a changed rule
// shows only after the pane is built again.
QWidget* PhotoSmartPage::rulesPane() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    ui::NasElidedLabel* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.smartRule.hint"));
    hint->setObjectName(QStringLiteral("smartRuleHint"));
    hint->setWrapping(true);
    header->addWidget(hint, 1);
    auto* add = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { runDetached(_editRule(std::nullopt)); }), ui::translated("photo.smartRule.new"));
    add->setObjectName(QStringLiteral("newRule"));
    header->addWidget(add);
    column->addLayout(header);
    // The header is already in place at this point, so the button for a new rule stays reachable
    // when there are no rules yet.
    if (_rules.empty()) {
        column->addWidget(new ui::NasEmptyState(t("photo.smartRule.empty"), t("photo.smartRule.emptyHint"), ui::NasIcon::autoFixHigh), 1);
        return pane;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (std::size_t i = 0; i < _rules.size(); ++i) {
        // A copy, because the three handlers of the row capture it by value and so do not depend
        // on _rules keeping its contents or its place in memory.
        const PhotoSmartRule rule = _rules[i];
        // Dividers go between rows only: three rules get two.
        if (i > 0) rows->addWidget(new PhotoDivider);
        auto* row = new ui::NasHoverable;
        row->setObjectName(QStringLiteral("rule:") + rule.id);
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(8, 8, 8, 8);
        line->setSpacing(12);
        line->addWidget(new PhotoIcon(ui::NasIcon::tune, 22));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::makeLabel(rule.name, 14, QFont::Normal, ui::NasTextColor::onSurface()));
        ui::NasElidedLabel* summary = ui::makeLabel(
            _conditionsText(rule.conditions) + QStringLiteral(" · ") +
                countedText(QStringLiteral("photo.smartRule.count"), rule.items),
            12, QFont::Normal, ui::NasTextColor::secondary());
        summary->setObjectName(QStringLiteral("ruleSummary"));
        texts->addWidget(summary);
        line->addLayout(texts, 1);
        auto* edit = new ui::NasIconButton(ui::NasIcon::edit, {.box = 34, .iconSize = 20, .radius = 17}, t("photo.smartRule.edit"),
                                           [this, rule] { runDetached(_editRule(rule)); });
        edit->setObjectName(QStringLiteral("editRule"));
        line->addWidget(edit);
        auto* remove = new ui::NasIconButton(ui::NasIcon::deleteIcon, {.box = 34, .iconSize = 20, .radius = 17}, t("common.delete"),
                                             [this, rule] { runDetached(_deleteRule(rule)); });
        remove->setObjectName(QStringLiteral("deleteRule"));
        line->addWidget(remove);
        row->setContent(content);
        row->setOnTap([this, rule] { runDetached(_openRule(rule)); });
        rows->addWidget(row);
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    rows->addStretch(1);
    column->addWidget(photoScroll(list), 1);
    return pane;
}

// Switches the page to the rule's still empty list at once and fills it when the answer comes. The
// rule is taken by value because the coroutine outlives the tap, and the rebuild may remove the
// row that started it.
QCoro::Task<void> PhotoSmartPage::_openRule(PhotoSmartRule rule) {
    QPointer<PhotoSmartPage> self(this);
    // Taking a ticket makes earlier list reads outdated. It has to happen before the request is
    // sent, so that this read is known as the newest one.
    const auto ticket = _listReads.next();
    _label = rule.name;
    // Any open person and the old photos and gates are dropped before the rebuild, or they would
    // show under the new rule's name.
    _cluster.reset();
    _photos.clear();
    _gates.clear();
    rebuild();
    // The shared pointer in the coroutine's frame keeps the client alive until the request ends,
    // even if the page is gone by then.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoTimelineResponse answer = co_await client->photoSmartRuleItems(rule.id);
        // If rule A is tapped and then rule B, A's late answer carries an older ticket and is
        // dropped. The page pointer is tested first, since listStillWanted is a member and needs a
        // living page.
        if (!self || !listStillWanted(ticket, rule.name)) co_return;
        for (const PhotoItem& item : answer.items) _photos.push_back({item.id, item.path, std::nullopt});
        rebuild();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failure of a read that is no longer wanted stays silent, so no error appears over a
        // list the user opened later.
        if (!self || !listStillWanted(ticket, rule.name)) co_return;
        toast(failureText(failure));
    }
}

// Asks first, deletes on the server, then loads the page again. The local list is not edited by
// hand, so it shows what the server reports.
QCoro::Task<void> PhotoSmartPage::_deleteRule(PhotoSmartRule rule) {
    QPointer<PhotoSmartPage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("photo.smartRule.delete"),
                                            nas::tr(QStringLiteral("photo.smartRule.deleteConfirm"), {{QStringLiteral("name"), rule.name}}),
                                            t("common.delete"), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    // The page may be destroyed while the question is open, so self is tested before any member is
    // used.
    if (!yes || !self) co_return;
    PhotoSmartRuleDeleteBody body;
    body.id = rule.id;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        co_await client->photoSmartRuleDelete(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // After a failure the coroutine ends here: no reload and no message of success.
        if (self) toast(failureText(failure));
        co_return;
    }
    if (!self) co_return;
    co_await _load();
    // _load() suspends as well, so the page has to be checked once more before the message.
    if (self) toast(ui::translated("photo.smartRule.deleted"));
}

// Edits the given rule, or creates one when there is none. The widgets write each change straight
// into a shared draft; Save turns it into a result, and the request is sent only after the dialog
// has closed.
QCoro::Task<void> PhotoSmartPage::_editRule(std::optional<PhotoSmartRule> rule) {
    QPointer<PhotoSmartPage> self(this);
    // Shared because the field handlers, the date picker's coroutine and this coroutine all use
    // it, and none of them is sure to be the last.
    auto draft = std::make_shared<SmartRuleDraft>(rule ? SmartRuleDraft::of(*rule) : SmartRuleDraft());
    auto* dialog = new ui::NasTitledDialog(t(rule ? "photo.smartRule.edit" : "photo.smartRule.new"), this);
    dialog->setObjectName(QStringLiteral("ruleEditor"));
    auto* form = new QWidget;
    form->setFixedWidth(ui::NasTitledDialog::bodyWidthFor(this, 440));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* name = new QLineEdit(draft->name);
    name->setObjectName(QStringLiteral("ruleName"));
    name->setPlaceholderText(t("photo.smartRule.nameHint"));
    // With the form as context object the connection ends when the form is destroyed.
    connect(name, &QLineEdit::textChanged, form, [draft](const QString& text) { draft->name = text; });
    column->addWidget(ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.smartRule.name")));
    column->addWidget(name);

    // The three choices: "any" first, then the page's labels or people.
    auto choice = [&](const char* labelKey, const char* anyKey, std::vector<ui::NasDropdownItem> entries, QString SmartRuleDraft::*slot,
                      const QString& objectName) {
        // The entry for "any" has an empty value, so an empty string in the draft means that the
        // condition is not set. A new draft's empty slot therefore matches this entry and needs no
        // extra one below.
        entries.insert(entries.begin(), ui::NasDropdownItem{QString(), t(anyKey)});
        const QString stored = (*draft).*slot;
        // A stored value no longer among the entries stays chosen until the user picks another.
        if (std::none_of(entries.begin(), entries.end(), [&](const ui::NasDropdownItem& e) { return e.value.toString() == stored; }))
            entries.push_back({stored, stored});
        auto* box = new ui::NasDropdown({.value = std::nullopt,
                                         .initialValue = QVariant(stored),
                                         .items = std::move(entries),
                                         .onChanged = [draft, slot](const QVariant& v) { (*draft).*slot = v.isValid() ? v.toString() : QString(); },
                                         .decoration = ui::NasInputDecoration{t(labelKey)}});
        box->setObjectName(objectName);
        column->addWidget(box);
    };
    std::vector<ui::NasDropdownItem> scenes, activities, people;
    for (const auto& s : _sceneLabels) scenes.push_back({s.label, s.label});
    for (const auto& a : _activityLabels) activities.push_back({a.label, a.label});
    // The value is the cluster id and the name is only its label, so renaming a person does not
    // change which one the rule means. Unnamed people get the same short form as in
    // _conditionsText.
    for (const auto& c : _clusters) people.push_back({c.id, c.name ? *c.name : t("photo.smartRule.person") + u' ' + c.id.left(6)});
    choice("photo.smartRule.scene", "photo.smartRule.anyScene", std::move(scenes), &SmartRuleDraft::scene, QStringLiteral("ruleScene"));
    choice("photo.smartRule.activity", "photo.smartRule.anyActivity", std::move(activities), &SmartRuleDraft::activity, QStringLiteral("ruleActivity"));
    choice("photo.smartRule.person", "photo.smartRule.anyPerson", std::move(people), &SmartRuleDraft::person, QStringLiteral("rulePerson"));

    // Dates: a start day, an end day and a clear button.
    auto* dates = new QHBoxLayout;
    const QPointer<QWidget> formGuard(form);
    // Created empty because the handlers below must capture it before the buttons it updates
    // exist. It gets its content further down, before the dialog is shown; calling it earlier
    // would throw.
    auto showDates = std::make_shared<std::function<void()>>();
    auto* startButton = new PhotoTextButton(ui::NasIcon::event, QString(), [formGuard, draft, showDates] {
        runDetached(pickRuleDay(formGuard, draft, showDates, true));
    });
    auto* endButton = new PhotoTextButton(ui::NasIcon::event, QString(), [formGuard, draft, showDates] {
        runDetached(pickRuleDay(formGuard, draft, showDates, false));
    });
    // Removes both bounds together and refreshes the buttons, which also disables this one.
    auto* clear = new ui::NasIconButton(ui::NasIcon::clear, {.box = 34, .iconSize = 20, .radius = 17}, t("photo.smartRule.anyTime"), [draft, showDates] {
        draft->from.reset();
        draft->end.reset();
        (*showDates)();
    });
    startButton->setObjectName(QStringLiteral("ruleFrom"));
    endButton->setObjectName(QStringLiteral("ruleTo"));
    clear->setObjectName(QStringLiteral("ruleClearDates"));
    *showDates = [draft, startButton, endButton, clear] {
        startButton->setText(draft->from ? smartRuleDate(*draft->from) : t("photo.smartRule.from"));
        // smartRuleDate takes seconds, while the end is kept as a date, so it goes through the
        // local midnight of that day.
        endButton->setText(draft->end ? smartRuleDate(SmartRuleDraft::startOfDay(*draft->end)) : t("photo.smartRule.to"));
        // The new text can be longer or shorter than the old one, so the layout is told to ask for
        // the size again.
        startButton->updateGeometry();
        endButton->updateGeometry();
        clear->setEnabled(draft->from || draft->end);
    };
    (*showDates)();
    dates->addWidget(startButton);
    dates->addWidget(endButton);
    dates->addStretch(1);
    dates->addWidget(clear);
    column->addLayout(dates);

    auto* place = new QHBoxLayout;
    QLineEdit* lat = numberField(draft->latitude, t("photo.smartRule.latitude"), QStringLiteral("ruleLatitude"));
    QLineEdit* lon = numberField(draft->longitude, t("photo.smartRule.longitude"), QStringLiteral("ruleLongitude"));
    QLineEdit* radius = numberField(draft->radius, t("photo.smartRule.radiusKm"), QStringLiteral("ruleRadius"));
    radius->setMinimumWidth(110);
    // The three place fields hand over their text unparsed, so a half-typed number such as "48."
    // stays in the draft as it is.
    connect(lat, &QLineEdit::textChanged, form, [draft](const QString& text) { draft->latitude = text; });
    connect(lon, &QLineEdit::textChanged, form, [draft](const QString& text) { draft->longitude = text; });
    connect(radius, &QLineEdit::textChanged, form, [draft](const QString& text) { draft->radius = text; });
    place->addWidget(captioned(lat, "photo.smartRule.latitude"), 1);
    place->addWidget(captioned(lon, "photo.smartRule.longitude"), 1);
    place->addWidget(captioned(radius, "photo.smartRule.radiusKm"));
    column->addLayout(place);

    auto* favorite = new QHBoxLayout;
    favorite->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::onSurface()), ui::translated("photo.smartRule.favorite")), 1);
    auto* favoriteSwitch = new ui::NasSwitch(draft->favorite, [draft](bool on) { draft->favorite = on; });
    favoriteSwitch->setObjectName(QStringLiteral("ruleFavorite"));
    favorite->addWidget(favoriteSwitch);
    column->addLayout(favorite);

    auto* scroll = new QScrollArea;
    ui::makeTransparentScroll(scroll, form);
    scroll->setMinimumWidth(ui::NasTitledDialog::bodyWidthFor(this, 460));
    dialog->setBody(scroll);
    // Filled by the Save handler and read after the dialog has closed; sharing it lets both sides
    // reach it whichever ends first.
    auto result = std::make_shared<SmartRuleDraft::Result>();
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("ruleCancel"));
    // The dialog is accepted only when finish() names no problem, so an accepted dialog means that
    // result holds a finished name and conditions.
    auto* save = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this, dialog, draft, result] {
        *result = draft->finish();
        // The dialog stays open with everything typed while something is missing.
        if (!result->problemKey.isEmpty()) toast(ui::translated(result->problemKey));
        else dialog->accept();
    }), ui::translated("common.save"));
    save->setObjectName(QStringLiteral("ruleSave"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(save);
    name->setFocus();
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Closing without a code, cancelling and losing the page all end here, before anything is
    // sent.
    if (!code || *code != QDialog::Accepted || !self) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        if (rule) {
            // The id comes from the rule passed in, while name and conditions come from the
            // finished draft. Both are sent in full, whether or not they were changed.
            PhotoSmartRuleUpdateBody body;
            body.id = rule->id;
            body.name = result->name;
            body.conditions = result->conditions;
            co_await client->photoSmartRuleUpdate(body);
        } else {
            PhotoSmartRuleCreateBody body;
            body.name = result->name;
            body.conditions = result->conditions;
            co_await client->photoSmartRuleCreate(body);
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) toast(failureText(failure));
        co_return;
    }
    if (!self) co_return;
    // The reload comes before the message, so the new or changed rule has been asked for by the
    // time it is reported as saved.
    co_await _load();
    if (self) toast(ui::translated("photo.smartRule.saved"));
}

}  // namespace nas
