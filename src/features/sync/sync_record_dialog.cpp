/*
 * Shows the past runs of one sync task, read from the server, in a dialog whose body is replaced
 * as the read proceeds. reload starts load, which sets the loading flag, the error and the run
 * list; redraw then picks the one body that fits them. The body is not bound to that state, so a
 * change to it shows only after another redraw. A language change also goes through redraw and
 * needs no new read.
 */
#include "features/sync/sync_record_dialog.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/sync/engine/sync_run_state.h"
#include "features/sync/sync_failure_text.h"
#include "features/sync/sync_widgets.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/scope/scroll_keeper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {

SyncRecordDialog::SyncRecordDialog(ApiSession& session, SyncTask task, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("sync.records"), parent), _session(session), _task(std::move(task)) {
    setObjectName("syncRecordDialog");
    resize(720, 440);
    auto* close = new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); });
    close->setObjectName("syncRecordClose");
    ui::keepText(close, ui::translated(QStringLiteral("common.close")));
    actions()->addWidget(close);
    // The coroutine runs up to its first wait inside this call, so the loading body is in place
    // before the constructor returns.
    reload();
    // The runs already read are shown again in the new language, the list where the user scrolled it.
    ui::refillOnLanguageChange(this, [this] { redraw(); });
}

SyncRecordDialog* SyncRecordDialog::openFor(ApiSession& session, const SyncTask& task, QWidget* parent) {
    auto* dialog = new SyncRecordDialog(session, task, parent);
    dialog->open();
    return dialog;
}

void SyncRecordDialog::reload() { runDetached(load()); }

QCoro::Task<void> SyncRecordDialog::load() {
    // The dialog can be destroyed while the request is under way. This guarded pointer tells the
    // resumed coroutine so, and no member may be touched after the wait until it has been checked.
    QPointer<SyncRecordDialog> self(this);
    _loading = true;
    _error.reset();
    redraw();
    // The client and the task id are kept as locals, so the request does not depend on members of
    // a dialog that may go away during the wait.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const QString id = _task.id;
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await client->syncRuns(id);
    } catch (...) {
        // The failure is only stored here, so that success and failure both pass the check for a
        // destroyed dialog before anything is written.
        failure = std::current_exception();
    }
    if (!self) co_return;
    // A failed read leaves the runs of an earlier one in _runs, but redraw tests the error first
    // and does not show them.
    if (failure) _error = failure;
    else _runs = readSyncRunRecords(answer);
    _loading = false;
    redraw();
}

void SyncRecordDialog::redraw() {
    if (_loading) {
        setBody(new ui::NasLoading);
    } else if (_error) {
        setBody(new ui::NasErrorState(*_error, [this] { reload(); }, nas::tr(QStringLiteral("common.retry"))));
    } else if (_runs.empty()) {
        ui::NasElidedLabel* empty = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("sync.emptyRuns"));
        empty->setObjectName("syncRunsEmpty");
        empty->setAlignment(Qt::AlignCenter);
        setBody(empty);
    } else {
        setBody(buildList());
    }
}

QScrollArea* SyncRecordDialog::buildList() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(0);
    for (size_t i = 0; i < _runs.size(); ++i) {
        // Dividers go between rows only: three runs get two, a single run none.
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFixedHeight(1);
            ui::followSchemeSheet(divider, [](const ui::NasTheme& theme) {
                return QStringLiteral("background: %1;").arg(theme.dividerColor.name(QColor::HexArgb));
            });
            column->addWidget(divider);
        }
        column->addWidget(buildRow(_runs[i]));
    }
    // The stretch takes the spare height, so a few rows stay together at the top instead of
    // spreading out.
    column->addStretch(1);
    QScrollArea* scroll = syncPlainScroll(content);
    scroll->setObjectName("syncRunList");
    return scroll;
}

QWidget* SyncRecordDialog::buildRow(const SyncRunRecord& run) {
    auto* row = new QWidget;
    row->setObjectName("syncRunRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(14);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    ui::NasIcon icon = ui::NasIcon::checkCircle;
    // Stays empty for every outcome but a failed one, so a partial run differs by its icon and not
    // by a colour set here.
    std::optional<QColor> color;
    if (run.outcome() == SyncRunRecord::Outcome::failed) {
        icon = ui::NasIcon::errorOutline;
        color = colors.error;
    } else if (run.outcome() == SyncRunRecord::Outcome::partial) {
        icon = ui::NasIcon::warning;
    }
    auto* leading = new ui::NasIconView(icon, 18, color);
    leading->setObjectName("syncRunIcon");
    layout->addWidget(leading, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ui::NasElidedLabel* title = ui::makeLabel(run.title(), 14, QFont::Normal, ui::NasTextColor::onSurface());
    title->setObjectName("syncRunTitle");
    texts->addWidget(title);
    ui::NasElidedLabel* subtitle = ui::makeLabel(run.subtitle(), 12, QFont::Normal, ui::NasTextColor::secondary());
    subtitle->setObjectName("syncRunSubtitle");
    texts->addWidget(subtitle);
    if (!run.error.isEmpty()) {
        const QString reason = syncErrorLinesText(run.error);
        ui::NasElidedLabel* error = ui::makeLabel(reason, 12, QFont::Normal, ui::NasTextColor::danger());
        error->setObjectName("syncRunError");
        error->setWrapping(true);
        // Caps the wrapped text at about two lines: with a line spacing of 15 pixels the limit is
        // 15 * 2 + 2 = 32. The tooltip below carries the whole reason for texts that are cut.
        error->setMaximumHeight(error->fontMetrics().lineSpacing() * 2 + 2);
        ui::setPlainToolTip(error, reason);
        texts->addWidget(error);
    }
    layout->addLayout(texts, 1);
    return row;
}

}  // namespace nas

#include "moc_sync_record_dialog.cpp"
