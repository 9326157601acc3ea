/*
 * Shows the backup's state and settings and passes the user's actions to the controller, which
 * holds the data. Each changed() signal, and each change of language, leads to rebuild(), which
 * replaces the scrolling body and the bottom bar with widgets made from the controller's present
 * values. Handlers start coroutines that may first wait for a dialog; those use a guarded pointer
 * to learn whether the page still exists before going on. The page therefore keeps no copy of the
 * settings, and the cards count on body() having checked that there is a task.
 */
#include "features/photo/backup/photo_backup_page.h"

#include "features/photo/backup/backup_runs_sheet.h"
#include "features/photo/backup/backup_tap_row.h"
#include "features/photo/backup/backup_target_picker.h"
#include "features/photo/backup/photo_backup_album_picker.h"
#include "features/photo/backup/engine/photo_backup_controller.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using backup::BackupDirStyle;
using backup::BackupPhase;

using nas::t;
using nas::t;
// Plain digits without group separators, for the placeholders of translated texts.
QString n(qint64 v) { return QString::number(v); }

ui::NasElidedLabel* label(const QString& text, int size, QFont::Weight weight, ui::NasTextColor color, const char* name = nullptr) {
    ui::NasElidedLabel* l = ui::makeLabel(text, size, weight, color);
    // The object name is optional; labels made without one can't be found by name.
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

QWidget* sectionCard(QWidget* content) {
    auto* card = new ui::NasCard(content, {}, QMargins(16, 14, 16, 14));
    // Maximum lets a card be no taller than its content asks for, so spare height goes to the
    // stretch at the end of body() and not into the cards.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

QString dirStyleTitle(BackupDirStyle s) {
    // Without a default case a compiler can warn when a new style is not handled here. byYear
    // leaves the switch for the last return, which also serves a value outside the enum.
    switch (s) {
    case BackupDirStyle::byAlbum:
        return t("photo.backup.dirByAlbum");
    case BackupDirStyle::byMonth:
        return t("photo.backup.dirByMonth");
    case BackupDirStyle::byYear:
        break;
    }
    return t("photo.backup.dirByYear");
}

QString dirStyleExample(BackupDirStyle s) {
    switch (s) {
    case BackupDirStyle::byAlbum:
        return t("photo.backup.dirExampleAlbum");
    case BackupDirStyle::byMonth:
        return t("photo.backup.dirExampleMonth");
    case BackupDirStyle::byYear:
        break;
    }
    return t("photo.backup.dirExampleYear");
}

QString dirStyleSubtitle(BackupDirStyle s) {
    // By album shows its title alone; the two date styles add their example after a dot.
    return s == BackupDirStyle::byAlbum ? dirStyleTitle(s) : dirStyleTitle(s) + QStringLiteral(" · ") + dirStyleExample(s);
}

// Builds one settings row: icon, title over subtitle, and an arrow. The tap function may be empty,
// which is how settingsCard passes a row that must not act during a run.
QWidget* lineTile(const char* name, ui::NasIcon icon, const QString& title, const QString& subtitle, std::function<void()> tap) {
    auto* row = new BackupTapRow(std::move(tap));
    row->setObjectName(QLatin1String(name));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto* leading = new ui::NasIconView(icon, 22);
    line->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, 14, QFont::Medium, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* sub = label(subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
    // The subtitle can be a folder name or path, so it is shown as plain text and not read as
    // markup.
    ui::usePlainText(sub);
    // The label cuts a long subtitle short, so the tooltip carries it in full.
    ui::setPlainToolTip(sub, subtitle);
    texts->addWidget(sub);
    line->addLayout(texts, 1);
    line->addWidget(new ui::NasIconView(ui::NasIcon::chevronRight, 18));
    return row;
}

}  // namespace

// A message is either a translation key or ready text, told apart by its prefix:
// "photo.backup.waitWifi" is translated, while "Disk full" is shown as it is. Spaces around it are
// removed first, or a padded key would not be recognised.
QString PhotoBackupPage::errorText(const QString& message) {
    const QString text = message.trimmed();
    return text.startsWith(QLatin1String("photo.backup.")) ? nas::tr(text) : text;
}

PhotoBackupPage::PhotoBackupPage(backup::PhotoBackupController& controller, bool embedded, QWidget* parent)
    : QWidget(parent), _controller(controller), _embedded(embedded) {
    setObjectName(QStringLiteral("photoBackupPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    // The page on its own gets a small title bar that is made once and stays above the scrolling
    // part. When embedded, body() puts a large header inside the scrolling part instead and makes
    // it anew on each rebuild.
    if (!embedded) {
        _titleBar = header(false);
        _column->addWidget(_titleBar);
    }
    // Connected before init() is started below, so that a change it announces reaches the page.
    // The controller is held by reference and must outlive the page.
    connect(&_controller, &backup::PhotoBackupController::changed, this, &PhotoBackupPage::rebuild);
    // The body's texts are fixed when its widgets are made, so another language needs new widgets.
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    // Shows the controller's present state at once, without waiting for init().
    rebuild();
    runDetached(_controller.init());
}

// Serves both places: large inside the body without side margins, since the body has its own, and
// small as the fixed title bar.
QWidget* PhotoBackupPage::header(bool large) {
    auto* row = new QWidget;
    row->setObjectName(large ? QStringLiteral("backupHeaderRow") : QStringLiteral("backupTitleBar"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(large ? 0 : 16, 8, large ? 0 : 8, 8);
    // The title bar is not rebuilt, so its texts are given as translation keys that stay with the
    // widget, not as finished strings.
    line->addWidget(ui::kept(label({}, large ? 22 : 17, QFont::DemiBold, ui::NasTextColor::onSurface()), ui::translated("photo.backup.title")), 1);
    auto* rescan = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::restartAlt, {}, QString(), [this] { runDetached(rescanAll()); }),
                                   ui::translated("photo.backup.rescanAll"));
    rescan->setObjectName(QStringLiteral("backupRescan"));
    rescan->setEnabled(!_controller.running());
    // The fixed title bar gets no rebuild, so the button follows the running state by itself. With
    // the button as context the connection ends when the button is deleted, which matters for the
    // embedded header that each rebuild replaces.
    connect(&_controller, &backup::PhotoBackupController::changed, rescan, [this, rescan] { rescan->setEnabled(!_controller.running()); });
    auto* runs = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::history, {}, QString(), [this] { runDetached(showRuns()); }), ui::translated("photo.backup.runs"));
    runs->setObjectName(QStringLiteral("backupRuns"));
    line->addWidget(rescan);
    line->addWidget(runs);
    return row;
}

void PhotoBackupPage::rebuild() {
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    // The old widgets may be running the handler that led here: they leave the page now and go later.
    for (QWidget* old : {static_cast<QWidget*>(_scroll), _bottom.data()}) {
        // Both are null on the first call, from the constructor.
        if (!old) continue;
        old->hide();
        // Leaving the parent also takes the widget out of the column, so the new body and bar
        // added below take the old places under the title bar.
        old->setParent(nullptr);
        old->deleteLater();
    }
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("backupBody"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    ui::makeTransparentScroll(_scroll, body());
    // The stretch gives the body all the height that the title bar and the bottom bar leave.
    _column->addWidget(_scroll, 1);
    _bottom = bottomBar();
    _column->addWidget(_bottom);
    _scroll->verticalScrollBar()->setValue(scrolled);
}

// Builds the content from top to bottom out of the controller's present state. Without a task it
// shows a spinner while loading, or else the request to log in.
QWidget* PhotoBackupPage::body() {
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(16, 12, 16, 16);
    list->setSpacing(12);
    if (!_controller.task()) {
        if (_controller.loading())
            list->addWidget(new ui::NasSpinner, 0, Qt::AlignCenter);
        else
            list->addWidget(label(t("photo.backup.needLogin"), 14, QFont::Normal, ui::NasTextColor::secondary(), "backupNeedLogin"), 0, Qt::AlignCenter);
        // This return protects the cards below: statusCard, settingsCard and switchesCard use the
        // task without a check of their own.
        return content;
    }
    if (_embedded) list->addWidget(header(true));
    // The controller's message serves as a sign that permission is missing; the text shown is a
    // fixed translation.
    if (!_controller.permissionMessage().isEmpty()) {
        auto* notice = new QWidget;
        notice->setObjectName(QStringLiteral("backupPermission"));
        auto* line = new QHBoxLayout(notice);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ui::NasIconView(ui::NasIcon::block, 22, ui::NasTextColor::danger()));
        ui::NasElidedLabel* text = label(t("photo.backup.permissionMissing"), 13, QFont::Normal, ui::NasTextColor::onSurface());
        text->setWrapping(true);
        line->addWidget(text, 1);
        line->addWidget(new ui::NasButton(t("photo.backup.openSettings"), ui::NasButton::Variant::text,
                                          [this] { _controller.openPermissionSettings(); }));
        list->addWidget(sectionCard(notice));
    }
    list->addWidget(statusCard());
    list->addWidget(settingsCard());
    list->addWidget(switchesCard());
    // progressCard gives null when there is nothing to report, and the list then has no empty
    // card.
    if (QWidget* progress = progressCard()) list->addWidget(progress);
    // Takes up the spare height, so that the cards stay together at the top on a tall page.
    list->addStretch(1);
    return content;
}

// Turns the phase into a line of text, a colour for the photo icon and, for some phases, a badge
// on it; below that comes the switch that turns the backup on or off.
QWidget* PhotoBackupPage::statusCard() {
    const backup::BackupRuntime& r = _controller.runtime();
    const ui::NasColorScheme& c = ui::nasTheme(this).colors;
    const QColor amber(0xF5, 0x9E, 0x0B), green(0x22, 0xA0, 0x55);
    QString line;
    std::optional<ui::NasIcon> badge;
    // badgeColor starts out invalid and is used just when there is a badge, so a case that sets
    // badge must set badgeColor as well.
    QColor photoColor = c.outlineVariantResolved(), badgeColor;
    const QString message = r.message.trimmed();
    switch (r.phase) {
    case BackupPhase::off:
        line = t("photo.backup.statusOff");
        break;
    case BackupPhase::idle:
        line = t("photo.backup.statusIdle");
        photoColor = c.onSurfaceVariantOrOnSurface();
        break;
    case BackupPhase::running:
        line = t("photo.backup.statusRunning", {{"done", n(r.done())}, {"total", n(r.total)}});
        badge = ui::NasIcon::arrowUpward;
        photoColor = badgeColor = c.primary;
        break;
    case BackupPhase::paused:
        // A pause without a message is shown as waiting for Wi-Fi; a given message takes its
        // place.
        line = message.isEmpty() ? t("photo.backup.waitWifi") : errorText(message);
        badge = ui::NasIcon::pause;
        photoColor = badgeColor = amber;
        break;
    case BackupPhase::done:
        line = t("photo.backup.statusDone", {{"count", n(r.uploaded)}});
        badge = ui::NasIcon::check;
        photoColor = c.primary;
        // A finished run has two colours: the icon keeps the primary colour and the badge alone is
        // green.
        badgeColor = green;
        break;
    case BackupPhase::error:
        line = message.isEmpty() ? t("photo.backup.statusError") : errorText(message);
        badge = ui::NasIcon::error;
        photoColor = badgeColor = c.error;
        break;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* photo = new QWidget;
    // The box is larger than the icon to make room for the badge: the icon covers 0 to 40 and the
    // badge 30 to 48, so they overlap by 10 pixels at the lower right corner. The three sizes must
    // be changed together.
    photo->setFixedSize(48, 48);
    auto* photoIcon = new ui::NasIconView(ui::NasIcon::photoLibrary, 40, photoColor, photo);
    photoIcon->setGeometry(0, 0, 40, 40);
    if (badge) {
        auto* badgeIcon = new ui::NasIconView(*badge, 18, badgeColor, photo);
        badgeIcon->setObjectName(QStringLiteral("backupBadge"));
        badgeIcon->setGeometry(30, 30, 18, 18);
    }
    row->addWidget(photo);
    ui::NasElidedLabel* status = label(line, 16, QFont::Medium, ui::NasTextColor::onSurface(), "backupStatusLine");
    // The line can hold a message from a run and not just a translation, so it is treated as plain
    // text, with the tooltip giving it uncut.
    ui::usePlainText(status);
    ui::setPlainToolTip(status, line);
    row->addWidget(status, 1);
    column->addLayout(row);

    auto* enableRow = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(label(t("photo.backup.enable"), 14, QFont::Medium, ui::NasTextColor::onSurface()));
    ui::NasElidedLabel* enableHint = label(t("photo.backup.enableHint"), 12, QFont::Normal, ui::NasTextColor::secondary());
    enableHint->setWrapping(true);
    texts->addWidget(enableHint);
    enableRow->addLayout(texts, 1);
    // The switch starts from the stored value, and a tap goes to the controller. It is not locked
    // during a run, unlike most of the switches in switchesCard.
    auto* enable = new ui::NasSwitch(_controller.task()->enabled, [this](bool on) { runDetached(_controller.setEnabled(on)); });
    enable->setObjectName(QStringLiteral("backupEnable"));
    enableRow->addWidget(enable);
    column->addLayout(enableRow);
    return sectionCard(content);
}

QWidget* PhotoBackupPage::settingsCard() {
    // Needs a task; body() returns before it gets here when there is none.
    const backup::BackupTask& task = *_controller.task();
    // During a run the rows get an empty function, so that source, target and folder layout can't
    // be changed from here. The rebuild after changed() brings the handlers back.
    const bool idle = !_controller.running();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An empty list of ids stands for all albums, the same meaning the album picker gives it.
    const QString albums = task.sourceIds.isEmpty() ? t("photo.backup.allAlbums")
                                                    : countedText(QStringLiteral("photo.backup.albumsSelected"), qint64(task.sourceIds.size()));
    column->addWidget(lineTile("backupRowAlbums", ui::NasIcon::photoLibrary, t("photo.backup.source"), albums,
                               idle ? std::function<void()>([this] { runDetached(pickAlbums()); }) : std::function<void()>()));
    column->addWidget(new ui::NasDivider);
    const QString dir = _controller.effectiveTargetDir(), named = _controller.targetLabel();
    // The path is added when the folder has a label of its own: label "Photos" and path
    // "/a/Photos" give "Photos · /a/Photos". When both are the same the path stands alone and is
    // not doubled.
    const QString target = named != dir ? named + QStringLiteral(" · ") + dir : dir;
    column->addWidget(lineTile("backupRowTarget", ui::NasIcon::folderOpen, t("photo.backup.target"), target,
                               idle ? std::function<void()>([this] { runDetached(pickTargetDir()); }) : std::function<void()>()));
    column->addWidget(new ui::NasDivider);
    column->addWidget(lineTile("backupRowLayout", ui::NasIcon::viewList, t("photo.backup.dirStyle"), dirStyleSubtitle(task.dirStyle),
                               idle ? std::function<void()>([this] { runDetached(pickDirStyle()); }) : std::function<void()>()));
    return sectionCard(content);
}

QWidget* PhotoBackupPage::switchesCard() {
    const backup::BackupTask& task = *_controller.task();
    const bool running = _controller.running();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    using Setter = QCoro::Task<void> (backup::PhotoBackupController::*)(bool);
    // Adds one row of title, hint and switch to the column. The lambda captures this function's
    // locals by reference and must not be kept beyond it; the change function is moved into the
    // switch and may hold only what lives on.
    const auto sw = [&](const char* name, const char* title, const char* hint, bool value, std::function<void(bool)> change,
                        bool allowWhileRunning = false) {
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(t(title), 14, QFont::Medium, ui::NasTextColor::onSurface()));
        ui::NasElidedLabel* h = label(t(hint), 12, QFont::Normal, ui::NasTextColor::secondary());
        h->setWrapping(true);
        texts->addWidget(h);
        row->addLayout(texts, 1);
        auto* toggle = new ui::NasSwitch(value, std::move(change));
        toggle->setObjectName(QLatin1String(name));
        // A run keeps the switches locked unless the row asks otherwise, which of the calls below
        // only the cellular one does.
        toggle->setEnabled(!running || allowWhileRunning);
        row->addWidget(toggle);
        column->addLayout(row);
    };
    // Makes a handler out of a controller method, so that the plain switches need no lambda each.
    // The method pointer is captured by value, because the handler runs long after this function
    // has returned.
    const auto setter = [this](Setter set) { return [this, set](bool on) { runDetached((_controller.*set)(on)); }; };
    sw("backupLiveVideo", "photo.backup.uploadLiveVideo", "photo.backup.uploadLiveVideoHint", task.uploadLivePhotoVideo,
       setter(&backup::PhotoBackupController::setUploadLivePhotoVideo));
    sw("backupOnlyPhotos", "photo.backup.onlyPhotos", "photo.backup.onlyPhotosHint", task.onlyPhotos,
       setter(&backup::PhotoBackupController::setOnlyPhotos));
    sw("backupRenameByDate", "photo.backup.renameByDate", "photo.backup.renameByDateHint", task.renameByDate,
       setter(&backup::PhotoBackupController::setRenameByDate));
    sw("backupUseCellular", "photo.backup.useCellular", "photo.backup.useCellularHint", task.useCellular,
       [this](bool on) { runDetached(confirmCellular(on)); }, true);
    sw("backupSavingMode", "photo.backup.savingMode", "photo.backup.savingModeHint", task.savingMode,
       setter(&backup::PhotoBackupController::setSavingMode));
    sw("backupKeepScreenOn", "photo.backup.keepScreenOn", "photo.backup.keepScreenOnHint", task.keepScreenOn,
       setter(&backup::PhotoBackupController::setKeepScreenOn));
    return sectionCard(content);
}

// Reports on the present or last run: the bar while it is active, then counts, bytes, the current
// file and a message, the last three just when there is something to show.
QWidget* PhotoBackupPage::progressCard() {
    const backup::BackupRuntime& r = _controller.runtime();
    // A paused run counts as active, so its bar stays on show even though the controller is not
    // running.
    const bool active = _controller.running() || r.phase == BackupPhase::paused;
    const QString message = r.message.trimmed();
    // Null tells body() to add no card: the run is neither active nor paused, has no items and
    // left no message.
    if (!active && r.total < 1 && message.isEmpty()) return nullptr;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("backupProgress"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (active) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("backupProgressBar"));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        if (const auto p = r.progress()) {
            // The bar takes integers, so the fraction is spread over 1000 steps: 0.5 sets 500.
            bar->setRange(0, 1000);
            bar->setValue(int(*p * 1000));
        } else {
            // Minimum and maximum both at 0 make Qt show a busy bar, for a run whose progress
            // can't be told yet.
            bar->setRange(0, 0);
        }
        column->addWidget(bar);
    }
    column->addWidget(label(t("photo.backup.progressCount", {{"done", n(r.done())}, {"total", n(r.total)}}), 14, QFont::Medium,
                            ui::NasTextColor::onSurface()));
    column->addWidget(label(t("photo.backup.uploadedCount", {{"count", n(r.uploaded)}}) + QStringLiteral(" · ") +
                                t("photo.backup.skippedDup", {{"count", n(r.skipped)}}) + QStringLiteral(" · ") +
                                t("photo.backup.failedCount", {{"count", n(r.failed)}}),
                            12, QFont::Normal, ui::NasTextColor::secondary(), "backupCounts"));
    // This total comes from the controller and not from the run's counters, so it does not belong
    // to the figures above it.
    column->addWidget(label(countedText(QStringLiteral("photo.backup.totalBackedUp"), _controller.totalBackedUp()), 12, QFont::Normal,
                            ui::NasTextColor::secondary()));
    if (r.doneBytes > 0)
        column->addWidget(label(t("photo.backup.bytesDone", {{"size", ui::formatBytes(r.doneBytes)}}), 12, QFont::Normal,
                                ui::NasTextColor::secondary()));
    if (!r.currentFile.trimmed().isEmpty()) {
        ui::NasElidedLabel* file = label(r.currentFile.trimmed(), 12, QFont::Normal, ui::NasTextColor::secondary(), "backupCurrentFile");
        // A file name can hold characters that look like markup, so it is shown as plain text.
        ui::usePlainText(file);
        column->addWidget(file);
    }
    if (!message.isEmpty()) {
        ui::NasElidedLabel* error = label(errorText(message), 12, QFont::Normal, ui::NasTextColor::danger(), "backupMessage");
        ui::usePlainText(error);
        // The message may be long and matters in full, so it wraps here, while the same message in
        // statusCard is cut and has a tooltip.
        error->setWrapping(true);
        column->addWidget(error);
    }
    return sectionCard(content);
}

// Offers one button, picked by state in a fixed order: a running backup can be stopped, one
// waiting for Wi-Fi shows a disabled button, and otherwise a backup can be started.
QWidget* PhotoBackupPage::bottomBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("backupBottomBar"));
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(16, 8, 16, 12);
    // Without a task the bar is empty but still a widget, so rebuild() can add it without a check.
    if (!_controller.task()) return bar;
    ui::NasButton* button = nullptr;
    if (_controller.running()) {
        button = new ui::NasButton(t("photo.backup.stop"), ui::NasButton::Variant::outlined, [this] { _controller.cancelTask(); });
        button->setObjectName(QStringLiteral("backupStop"));
    } else if (_controller.runtime().waitingWifi) {
        button = new ui::NasButton(t("photo.backup.waitingWifi"), ui::NasButton::Variant::filled);
        // The same name as the active button further down: both are the backup button, in two
        // states.
        button->setObjectName(QStringLiteral("backupNow"));
        button->setEnabled(false);
    } else {
        button = new ui::NasButton(t("photo.backup.backupNow"), ui::NasButton::Variant::filled,
                                   [this] { runDetached(_controller.requestBackupNow()); });
        button->setObjectName(QStringLiteral("backupNow"));
    }
    line->addWidget(button, 1);
    return bar;
}

// Asks before mobile data may be used; turning it off goes straight to the controller. By the time
// the question is asked the switch already shows on, while the stored value is still off.
QCoro::Task<void> PhotoBackupPage::confirmCellular(bool on) {
    QPointer<PhotoBackupPage> self(this);
    if (on) {
        const ui::NasConfirmDialog::Texts texts{t("common.confirm"), t("photo.backup.cellularConfirm"), t("common.ok"), t("common.cancel")};
        const bool agreed = co_await ui::NasConfirmDialog::show(this, texts);
        // The page can be deleted while the question is open, and both rebuild() and _controller
        // belong to it.
        if (!self) co_return;
        if (!agreed) {
            rebuild();  // the switch goes back off
            co_return;
        }
    }
    co_await _controller.setUseCellular(on);
}

// Starts a backup of everything, but not before the user has agreed, since one tap on a small icon
// leads here.
QCoro::Task<void> PhotoBackupPage::rescanAll() {
    QPointer<PhotoBackupPage> self(this);
    const ui::NasConfirmDialog::Texts texts{t("common.confirm"), t("photo.backup.rescanAllConfirm"), t("common.ok"), t("common.cancel")};
    const bool agreed = co_await ui::NasConfirmDialog::show(this, texts);
    // A page that is gone and a refusal end alike: nothing has been changed yet, so there is
    // nothing to put back.
    if (!self || !agreed) co_return;
    co_await _controller.startBackupAll();
}

QCoro::Task<void> PhotoBackupPage::showRuns() {
    // A copy taken at the moment of the tap; the sheet is given this list.
    const std::vector<backup::BackupRun> runs = _controller.listRuns();
    // With no runs a short notice takes the place of an empty sheet.
    if (runs.empty()) {
        ui::NasSnack::show(this, ui::translated("photo.backup.noRuns"));
        co_return;
    }
    co_await showBackupRunsSheet(this, _controller, runs);
}

QCoro::Task<void> PhotoBackupPage::pickDirStyle() {
    QPointer<PhotoBackupPage> self(this);
    // Read before the wait, to mark the present style in the sheet. Without a task the mark falls
    // on by year.
    const BackupDirStyle present = _controller.task() ? _controller.task()->dirStyle : BackupDirStyle::byYear;
    // The entries' handlers and this coroutine share the holder, so it lives as long as either of
    // them needs it. It stays empty until an entry is chosen.
    auto chosen = std::make_shared<std::optional<BackupDirStyle>>();
    std::vector<ui::NasMenuEntry> entries;
    for (const BackupDirStyle style : {BackupDirStyle::byAlbum, BackupDirStyle::byMonth, BackupDirStyle::byYear}) {
        ui::NasMenuEntry entry;
        entry.label = dirStyleTitle(style) + QStringLiteral("  ·  ") + dirStyleExample(style);
        entry.icon = style == present ? ui::NasIcon::checkCircleFilled : ui::NasIcon::none;
        entry.onSelected = [chosen, style] { *chosen = style; };
        entries.push_back(std::move(entry));
    }
    auto* sheet = new ui::NasActionSheet(std::move(entries), this, t("photo.backup.dirStyle"));
    sheet->setObjectName(QStringLiteral("backupDirStyleSheet"));
    co_await ui::awaitNasDialog(sheet);
    // The single star reaches the optional inside the shared holder, so this tests whether
    // anything was chosen. A dismissed sheet leaves the style as it is.
    if (!self || !*chosen) co_return;
    co_await _controller.setDirStyle(**chosen);
}

QCoro::Task<void> PhotoBackupPage::pickAlbums() {
    QPointer<PhotoBackupPage> self(this);
    // Copied, because the task may change while the picker is open.
    const QStringList present = _controller.task() ? _controller.task()->sourceIds : QStringList();
    const std::optional<BackupAlbumChoice> choice = co_await PhotoBackupAlbumPicker::pick(this, _controller.albumServicePtr(), present);
    // Tests whether there is a choice, not whether its lists are filled: empty lists are a valid
    // answer that stands for all albums and must reach the controller.
    if (!self || !choice) co_return;
    co_await _controller.setSourceIds(choice->ids, choice->names);
}

QCoro::Task<void> PhotoBackupPage::pickTargetDir() {
    QPointer<PhotoBackupPage> self(this);
    // The picker starts from the folder in effect, the same one that settingsCard shows.
    const std::optional<QString> path = co_await showPhotoBackupTargetPicker(this, _controller.session(), _controller.effectiveTargetDir());
    // No path means the picker was left without a choice, and the target stays as it was.
    if (!self || !path) co_return;
    co_await _controller.setTargetDir(*path);
}

}  // namespace nas

#include "moc_photo_backup_page.cpp"
