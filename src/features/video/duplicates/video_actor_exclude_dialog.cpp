/*
 * Lets the user pick performers to exclude, from a list the server searches. The chosen set is the
 * one source of truth: check boxes and chips both change it through the same toggle, after which
 * chips are rebuilt and boxes brought in line. Typing restarts a short timer whose end starts a
 * load, and a ticket per load makes sure that only the latest answer is drawn. The set is handed
 * out only on confirmation, so cancelling leaves the caller's selection as it was.
 */
#include "features/video/duplicates/video_actor_exclude_dialog.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/duplicates/video_tonal_box.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

using nas::t;

// A compact chip of a chosen performer: the name and a remove control on a pill washed in the primary colour.
QWidget* chosenChip(const QString& name, std::function<void()> onRemove) {
    auto* chip = new VideoTonalBox({10, 2, 2, 2}, std::nullopt, VideoTonalBox::Tint::primary);
    chip->row()->addWidget(ui::makeLabel(name, 12, QFont::Normal, ui::NasTextColor::onSurface()));
    auto* remove = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::close, {.box = 22, .iconSize = 14, .radius = 11, .iconColor = std::nullopt},
                                         QString(), std::move(onRemove)), ui::translated("common.delete"));
    remove->setObjectName(QStringLiteral("actorChipRemove"));
    chip->row()->addWidget(remove);
    return chip;
}

// Compares keys only; the name is just for display.
bool holds(const ExcludedActors& actors, const QString& key) {
    return std::any_of(actors.begin(), actors.end(), [&](const auto& entry) { return entry.first == key; });
}

}  // namespace

// Reads leniently: an answer of another shape gives an empty list, and an unusable entry is
// skipped without losing the others.
std::vector<ActorOption> readActorOptions(const Json& answer) {
    std::vector<ActorOption> options;
    if (!answer.is_object()) return options;
    const auto items = answer.find("items");
    if (items == answer.end() || !items->is_array()) return options;
    for (const Json& entry : *items) {
        if (!entry.is_object()) continue;
        ActorOption option{lenient::textOr(entry, "name", QString()).trimmed(), lenient::textOr(entry, "key", QString()).trimmed(),
                           lenient::wholeOrZero(entry, "count")};
        // Tested after trimming, so a name of spaces alone counts as empty. Without a name there
        // is nothing to show, and without a key the performer couldn't be told apart in the chosen
        // set.
        if (!option.name.isEmpty() && !option.key.isEmpty()) options.push_back(std::move(option));
    }
    return options;
}

// A total of 0 also stands for an answer that isn't an object; the label is hidden in both cases.
qint64 readActorTotal(const Json& answer) { return answer.is_object() ? lenient::wholeOrZero(answer, "total") : 0; }

ActorExcludeDialog::ActorExcludeDialog(ApiSession& session, ExcludedActors initial, QWidget* parent)
    : NasDialogFrame(parent, t("video.dup.actorExclude")), _session(session), _query(new ui::NasTextController(this)), _chosen(std::move(initial)) {
    setObjectName(QStringLiteral("actorExcludeDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new ui::NasIconView(ui::NasIcon::personOff, 20));
    title->addWidget(ui::kept(ui::makeLabel(QString(), 20, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("video.dup.actorExclude")), 1);
    _totalLabel = ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary());
    _totalLabel->setObjectName(QStringLiteral("actorTotal"));
    title->addWidget(_totalLabel);
    column->addLayout(title);

    auto* content = new QWidget;
    // The fixed size keeps the dialog steady while chips come and go and the body switches between
    // loading, error and list.
    content->setFixedSize(bodySizeFor(parent, QSize(440, 460)));
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    auto* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.dup.actorExcludeHint"));
    hint->setWrapping(true);
    inner->addWidget(hint);
    auto* search = new ui::NasSearchField(_query, t("video.dup.actorSearch"));
    search->setObjectName(QStringLiteral("actorSearch"));
    inner->addWidget(search);
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("actorChips"));
    new ui::NasFlowLayout(6, _chips, 6);
    inner->addWidget(_chips);
    // Holds one body at a time; each redraw swaps the widget in it.
    _bodySlot = new QVBoxLayout;
    _bodySlot->setContentsMargins(0, 0, 0, 0);
    inner->addLayout(_bodySlot, 1);
    column->addWidget(content, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    // Empties the working set only. The dialog stays open, and the cleared set takes effect once
    // the user confirms.
    _clear = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] {
        _chosen.clear();
        redrawChips();
        syncChecks();
    }), ui::translated("video.dup.actorClear"));
    _clear->setObjectName(QStringLiteral("actorClear"));
    actions->addWidget(_clear);
    actions->addStretch(1);
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("actorCancel"));
    actions->addWidget(cancel);
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { confirm(); }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("actorConfirm"));
    actions->addWidget(ok);
    column->addLayout(actions);

    // Single shot, so a pause in typing leads to one search and not to a repeating one.
    _debounce.setSingleShot(true);
    _debounce.setInterval(kSearchDelay);
    connect(&_debounce, &QTimer::timeout, this, [this] { runDetached(load()); });
    connect(_query, &ui::NasTextController::textChanged, this, [this] { onSearchChanged(); });
    // Closing stops a pending search and drops the answers still on their way.
    connect(this, &QDialog::finished, this, [this] {
        _debounce.stop();
        _seq.dropPending();
    });

    // The widgets and the body slot must exist by now, since these calls and the load draw into
    // them.
    redrawTotal();
    redrawChips();
    redrawBody();
    runDetached(load());
}

// Asks the server for performers matching the search field and redraws the body, first as loading
// and then with the result. It can be called again while an earlier call is still waiting; the
// earlier one then ends without changing anything.
QCoro::Task<void> ActorExcludeDialog::load() {
    QPointer<ActorExcludeDialog> self(this);
    const auto ticket = _seq.next();
    _loading = true;
    // Clears the last failure, which would otherwise be drawn again once loading ends, ahead of
    // the new options.
    _error.reset();
    redrawBody();
    const QString text = _query->text().trimmed();
    // Blank text sends no query at all, rather than an empty one.
    std::optional<QString> q;
    if (!text.isEmpty()) q = text;
    // Held locally so that the client outlives the wait even if the dialog doesn't.
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        QCoro::Task<Json> asking = client->videoActors(q);
        const Json answer = co_await std::move(asking);
        // `self` has to be tested first, because the ticket check reads a member of the dialog. An
        // outdated answer returns without resetting the loading flag, as that flag now belongs to
        // the newer search.
        if (!self || !_seq.isLatest(ticket)) co_return;
        _options = readActorOptions(answer);
        _total = readActorTotal(answer);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_seq.isLatest(ticket)) co_return;
        // The options and total of the last good answer are kept. The body shows the error in
        // place of the options, while the total label goes on showing the old number.
        _error = failure;
    }
    _loading = false;
    redrawTotal();
    redrawBody();
}

// Starting a running timer restarts it, so each change of the text puts the search off by the full
// delay.
void ActorExcludeDialog::onSearchChanged() { _debounce.start(); }

// Removes the performer if the key is present, else appends it, so chips appear in the order of
// choosing. It serves both a chip's remove button and a check box, and updates both views
// afterwards: removing a chip also unticks its box in the list.
void ActorExcludeDialog::toggle(const QString& key, const QString& name) {
    const auto found = std::find_if(_chosen.begin(), _chosen.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != _chosen.end())
        _chosen.erase(found);
    else
        _chosen.emplace_back(key, name);
    redrawChips();
    syncChecks();
}

// The copy must be made before accept, because the caller reads the answer once the dialog has
// ended as accepted.
void ActorExcludeDialog::confirm() {
    _answer = _chosen;
    accept();
}

void ActorExcludeDialog::redrawTotal() {
    _totalLabel->setText(_total > 0 ? nas::tr(QStringLiteral("video.dup.actorTotal"), {{QStringLiteral("count"), QString::number(_total)}}) : QString());
    _totalLabel->setVisible(_total > 0);
}

void ActorExcludeDialog::redrawChips() {
    // Every chip is dropped and rebuilt from the set. They are found by the object name given
    // below, so a chip without that name would stay behind at the next redraw.
    for (QWidget* chip : _chips->findChildren<QWidget*>(QStringLiteral("actorChip"), Qt::FindDirectChildrenOnly)) ui::discardWidget(chip);
    QPointer<ActorExcludeDialog> self(this);
    for (const auto& [key, name] : _chosen) {
        // Key and name are captured as copies, since the loop variables refer to entries that the
        // toggle erases from the set.
        QWidget* chip = chosenChip(name, [self, key, name] {
            if (self) self->toggle(key, name);
        });
        chip->setObjectName(QStringLiteral("actorChip"));
        chip->setProperty("actorKey", key);
        _chips->layout()->addWidget(chip);
    }
    _chips->setVisible(!_chosen.empty());
    _clear->setEnabled(!_chosen.empty());
}

// Brings the boxes in line with the set after a change made elsewhere, such as a removed chip or
// the clear button. While the body shows loading or an error there are no boxes to find, and the
// next list is built from the set anyway.
void ActorExcludeDialog::syncChecks() {
    if (!_body) return;
    for (QCheckBox* box : _body->findChildren<QCheckBox*>()) {
        // Without the blocker, setChecked would emit toggled and run the toggle again. After a
        // clear, for example, unticking a box would find its key missing from the set and add it
        // right back.
        const QSignalBlocker quiet(box);
        box->setChecked(holds(_chosen, box->property("actorKey").toString()));
    }
}

// Replaces the body by state, in a fixed order: loading hides an error, an error hides the
// options, and an empty list gets its own text. The order matters because old options remain
// stored during a new search.
void ActorExcludeDialog::redrawBody() {
    if (_body) ui::discardWidget(_body);
    if (_loading) {
        _body = new ui::NasLoading;
    } else if (_error) {
        auto* failed = new QLabel;
        ui::usePlainText(failed);
        failed->setText(*_error);
        failed->setObjectName(QStringLiteral("actorError"));
        failed->setAlignment(Qt::AlignCenter);
        failed->setWordWrap(true);
        ui::followTextColor(failed, ui::NasTextColor::danger(), QStringLiteral("font-size: 13px;"));
        _body = failed;
    } else if (_options.empty()) {
        auto* empty = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("video.dup.actorEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        _body = empty;
    } else {
        auto* scroll = new QScrollArea;
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        QPointer<ActorExcludeDialog> self(this);
        for (const ActorOption& option : _options) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("actorOption"));
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 4);
            line->setSpacing(8);
            QCheckBox* box = ui::makeNasCheckBox(QString());
            // Set before the signal is connected, so that building a row for a chosen performer
            // doesn't toggle it off.
            box->setChecked(holds(_chosen, option.key));
            // The key travels with the box, as the later sync sees only the boxes and not the
            // options.
            box->setProperty("actorKey", option.key);
            // The option is captured by value, because the next answer replaces the list it comes
            // from.
            connect(box, &QCheckBox::toggled, this, [self, option] {
                if (self) self->toggle(option.key, option.name);
            });
            line->addWidget(box, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            texts->addWidget(ui::makeLabel(option.name, 14, QFont::Normal, ui::NasTextColor::onSurface()));
            texts->addWidget(ui::makeLabel(countedText(QStringLiteral("video.dup.actorCount"), option.count),
                                           11, QFont::Normal, ui::NasTextColor::secondary()));
            line->addLayout(texts, 1);
            rows->addWidget(row);
        }
        // Takes up the spare height, so a short list stays at the top.
        rows->addStretch(1);
        ui::makeTransparentScroll(scroll, list);
        _body = scroll;
    }
    _bodySlot->addWidget(_body, 1);
}

QCoro::Task<std::optional<ExcludedActors>> showActorExcludeDialog(QWidget* context, ApiSession& session, ExcludedActors initial) {
    auto* dialog = new ActorExcludeDialog(session, std::move(initial), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // Leaves before the dialog is used again: it deletes itself on closing, and without an
    // accepted result there is no answer to read.
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    std::optional<ExcludedActors> answer = dialog->answer();
    co_return answer;
}

}  // namespace nas

#include "moc_video_actor_exclude_dialog.cpp"
