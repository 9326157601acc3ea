/*
 * Shows the history of backup runs in a dialog and, for a chosen run, its file records in a second
 * one. The sheet works on its own copy of the runs: `fill` builds the rows from it at the start
 * and again after each deletion. The controller is asked to delete a run and to load file records;
 * loading is asynchronous, so the sheet may be gone when the records arrive.
 */
#include "features/photo/backup/backup_runs_sheet.h"

#include "features/photo/backup/engine/photo_backup_controller.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollArea>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The records as two or three lines of text each; rows are laid out only as they scroll into view.
class RunFilesModel : public QAbstractListModel {
public:
    // Takes the records over for good. They never change afterwards, so the model needs no change
    // signals.
    explicit RunFilesModel(std::vector<backup::BackupFileRecord> records, QObject* parent)
        : QAbstractListModel(parent), _records(std::move(records)) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(_records.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || std::size_t(index.row()) >= _records.size()) return {};
        const backup::BackupFileRecord& r = _records[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole: {
            // A skipped file shows the word for skipping in place of a time.
            const QString middle = r.status == backup::BackupFileStatus::skipped ? t("photo.backup.skip") : formatBackupTime(r.atMs);
            QString text = r.displayName + u'\n' + ui::formatBytes(r.size) + QStringLiteral(" · ") + middle;
            // The third line exists only with an error text, so row heights differ.
            if (!r.error.isEmpty()) text += u'\n' + r.error;
            return text;
        }
        case Qt::ForegroundRole:
            // Red for an error, orange for skipped, and green for every other status.
            return r.status == backup::BackupFileStatus::error     ? QColor(0xD3, 0x2F, 0x2F)
                   : r.status == backup::BackupFileStatus::skipped ? QColor(0xEF, 0x8A, 0x00)
                                                                   : QColor(0x2E, 0x9D, 0x57);
        default:
            return {};
        }
    }

private:
    std::vector<backup::BackupFileRecord> _records;
};

}  // namespace

QString formatBackupTime(qint64 ms) {
    // Covers zero and negative values, so a missing time can be passed as 0 and does not appear as
    // a date in 1970.
    if (ms < 1) return QStringLiteral("-");
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

BackupRunsSheet::BackupRunsSheet(backup::PhotoBackupController& controller, std::vector<backup::BackupRun> runs, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("photo.backup.runs"), parent), _controller(controller), _runs(std::move(runs)) {
    setObjectName(QStringLiteral("backupRunsSheet"));
    // Widens the dialog to at least 520 but keeps a larger width it already has.
    resize(qMax(width(), 520), 480);
    auto* close = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { reject(); }), ui::translated("common.close"));
    // Added here and not in `fill`, which runs again after each deletion and would add another
    // button each time.
    actions()->addWidget(close);
    fill();
}

// Builds a complete new body from `_runs` and hands it to the dialog. Nothing is updated in place,
// so any change to `_runs` needs another call to become visible.
void BackupRunsSheet::fill() {
    auto* scroll = new QScrollArea;
    // Lets the content follow the width of the scroll area; otherwise it would stay at its own
    // size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(bodySizeFor(parentWidget(), QSize(480, 380)));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (_runs.empty()) {
        column->addWidget(ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.backup.noRuns")), 0, Qt::AlignCenter);
    }
    for (const backup::BackupRun& run : _runs) {
        auto* row = new QWidget;
        // The run's id in the name makes each row findable, while the buttons inside share their
        // names across rows.
        row->setObjectName(QStringLiteral("backupRun_") + run.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* texts = new QVBoxLayout;
        texts->addWidget(ui::makeLabel(nas::tr(QStringLiteral("photo.backup.runItem"), {{"success", QString::number(run.successCount)},
                                                                                       {"failed", QString::number(run.failedCount)},
                                                                                       {"skipped", QString::number(run.skippedCount)}}),
                                       14, QFont::Medium, ui::NasTextColor::onSurface()));
        // A run without a finish time is formatted from 0 and reads like "2024-03-07 09:05 - - · "
        // followed by its size.
        const QString sub = formatBackupTime(run.startedAtMs) + QStringLiteral(" - ") + formatBackupTime(run.finishedAtMs.value_or(0)) +
                            QStringLiteral(" · ") + ui::formatBytes(run.totalBytes);
        ui::NasElidedLabel* subtitle = ui::makeLabel(sub, 12, QFont::Normal, ui::NasTextColor::secondary());
        subtitle->setObjectName(QStringLiteral("backupRunSubtitle"));
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        // Captures a copy of the run, since the loop's reference leads into `_runs`, whose
        // elements move when a run is deleted.
        auto* files = new ui::NasIconButton(ui::NasIcon::viewList, {}, t("photo.backup.fileLogs"), [this, run] { runFiles(run); });
        files->setObjectName(QStringLiteral("backupRunFiles"));
        // Holds its own copy of the id, because `runDelete` erases the very run it came from.
        auto* remove = new ui::NasIconButton(ui::NasIcon::deleteIcon, {}, t("common.delete"), [this, id = run.id] { runDelete(id); });
        remove->setObjectName(QStringLiteral("backupRunDelete"));
        line->addWidget(files);
        line->addWidget(remove);
        column->addWidget(row);
        column->addWidget(new ui::NasDivider);
    }
    // Takes up the spare height, so that a few rows stay at the top and do not spread out.
    column->addStretch(1);
    scroll->setWidget(content);
    setBody(scroll);
}

// Deletes from the history first, then from the local copy, then rebuilds the rows. `id` must not
// refer to a string inside `_runs`: erasing moves elements while the comparison is still running.
// An id that is not in the list removes no row.
void BackupRunsSheet::runDelete(const QString& id) {
    _controller.deleteRun(id);
    std::erase_if(_runs, [&](const backup::BackupRun& r) { return r.id == id; });
    fill();
}

void BackupRunsSheet::runFiles(const backup::BackupRun& run) {
    // The lambda captures nothing and receives everything as parameters, which are copied into the
    // coroutine frame. The lambda object itself is gone after this statement, so captures would
    // dangle once the coroutine resumes. The controller is a plain pointer and must outlive the
    // loading.
    [](QPointer<BackupRunsSheet> self, backup::PhotoBackupController* controller, backup::BackupRun r) -> QCoro::Task<void> {
        std::vector<backup::BackupFileRecord> records = co_await controller->fileRecords(r.id);
        // The sheet can be destroyed while the records load; the guarded pointer is then null and
        // no dialog is opened.
        if (!self) co_return;
        auto* dialog = new BackupRunFilesDialog(r, std::move(records), self);
        co_await ui::awaitNasDialog(dialog);
    }(QPointer<BackupRunsSheet>(this), &_controller, run);
}

// Either a centred message or a list becomes the body, and both get the same fixed size, so the
// dialog does not shrink for a run without records.
BackupRunFilesDialog::BackupRunFilesDialog(const backup::BackupRun& run, std::vector<backup::BackupFileRecord> records, QWidget* parent)
    : ui::NasTitledDialog(nas::tr(QStringLiteral("photo.backup.fileLogsTitle"), {{"time", formatBackupTime(run.startedAtMs)}}), parent) {
    setObjectName(QStringLiteral("backupRunFilesDialog"));
    QWidget* area = nullptr;
    if (records.empty()) {
        area = ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("common.empty"));
        static_cast<QLabel*>(area)->setAlignment(Qt::AlignCenter);
    } else {
        auto* list = new QListView;
        list->setObjectName(QStringLiteral("backupRunFilesList"));
        // Rows have two or three lines; with uniform sizes the view would give all of them the
        // height of one.
        list->setUniformItemSizes(false);
        // A view does not own its model, so the list is made the parent and the model goes with
        // it.
        list->setModel(new RunFilesModel(std::move(records), list));
        area = list;
    }
    area->setFixedSize(bodySizeFor(parent, QSize(560, 420)));
    setBody(area);
    actions()->addWidget(ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [this] { accept(); }), ui::translated("common.close")));
}

// The controller is held by reference, both here and in the sheet, so it must live until the
// dialog has closed.
QCoro::Task<void> showBackupRunsSheet(QWidget* parent, backup::PhotoBackupController& controller, std::vector<backup::BackupRun> runs) {
    auto* sheet = new BackupRunsSheet(controller, std::move(runs), parent);
    co_await ui::awaitNasDialog(sheet);
}

}  // namespace nas

#include "moc_backup_runs_sheet.cpp"
