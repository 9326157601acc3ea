// The "other" section: the server's housekeeping behind confirmations, the about card and the help page.
#include "core/api_session.h"
#include "core/live_text.h"
#include "features/settings/help_page.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_rules.h"
#include "features/settings/settings_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "shell/full_window_route.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace nas {
namespace {

using nas::t;

// Wraps a failure in the general error sentence, with `settingsHint` supplying the words for the
// cause. The calls here that report through a snack share it, so their errors read alike.
LiveText errorWith(const std::exception_ptr& failure) { return LiveText::withFailure(QStringLiteral("common.errorWith"), failure, settingsHint); }

// The row that opens the help page.
class HelpRow : public QWidget {
public:
    // The tap action is moved in and kept for the row's lifetime; it is called without a test, so
    // it must not be empty.
    explicit HelpRow(std::function<void()> onTap) : _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("helpRow"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(8);
        row->addWidget(new ui::NasIconView(ui::NasIcon::helpOutline, 22));
        row->addWidget(ui::makeLabel(t("help.title"), 14, QFont::Normal, ui::NasTextColor::onSurface()), 1);
        row->addWidget(new ui::NasIconView(ui::NasIcon::chevronRight, 18));
    }

protected:
    // Acts on release and only inside the row, so a press can still be taken back by dragging the
    // pointer away before letting go.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) _onTap();
    }

private:
    std::function<void()> _onTap;
};

// A titled row with a line below the title and a button at its end.
// A title with its description and the button that acts on it: the button beside the texts while they keep a
// readable width, under them where the card is narrower (the navigation beside a mid-sized window takes its share).
class ActionRow : public QWidget {
public:
    // Without a `line` the text column holds just the title. The texts get the stretch, so the
    // button keeps its own width at the end of the row.
    ActionRow(const QString& title, QFont::Weight weight, const std::optional<QString>& line, QWidget* button) : _button(button) {
        _layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::makeLabel(title, 14, weight, ui::NasTextColor::onSurface()));
        if (line) texts->addWidget(settingsNote(*line));
        _layout->addLayout(texts, 1);
        _layout->addWidget(button, 0, Qt::AlignVCenter);
    }

protected:
    // Chooses the direction anew for each width. The text needs 260 units, to which the spacing of
    // 8 and the button's own width are added: with a button of 120 the row needs 388, so it stands
    // beside at 388 and below at 387.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const bool beside = width() >= kLeastTextWidth + _layout->spacing() + _button->sizeHint().width();
        const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Most resizes change nothing, and leaving here avoids a needless new layout pass for each
        // of them.
        if (_layout->direction() == direction) return;
        _layout->setDirection(direction);
        // The alignment has to change with the direction: in a column, centring vertically would
        // say nothing about the width, and the button would be stretched across the card.
        _layout->setAlignment(_button, beside ? Qt::AlignVCenter : Qt::AlignLeft);
    }

private:
    // The least width for the texts beside a button. Raising it moves the button below them on
    // wider cards too.
    static constexpr int kLeastTextWidth = 260;
    QBoxLayout* _layout;
    QWidget* _button;
};

QWidget* actionRow(const QString& title, QFont::Weight weight, const std::optional<QString>& line, QWidget* button) {
    return new ActionRow(title, weight, line, button);
}

}  // namespace

// Serves both as the line of the cache row and as the question asked before clearing. Until the
// usage has been read once it speaks of 0 files and 0 bytes.
QString SettingsPage::cacheUsageText() const {
    return countedText(QStringLiteral("settings.cacheUsage"), _cacheInfo ? _cacheInfo->files : 0,
                       {{QStringLiteral("size"), ui::formatBytes(_cacheInfo ? _cacheInfo->bytes : 0)}});
}

// Asks a yes-or-no question and gives true only if the user agreed and the page still exists. A
// caller may therefore go on using its members right after a true, and has to return at once after
// a false.
QCoro::Task<bool> SettingsPage::confirm(const QString& titleKey, const QString& message, const QString& yesKey) {
    QPointer<SettingsPage> self(this);
    // The texts are copied before the wait, so the reference parameters are not needed once the
    // dialog is open.
    const ui::NasConfirmDialog::Texts texts{nas::tr(titleKey), message, nas::tr(yesKey), t("common.cancel")};
    const bool yes = co_await ui::NasConfirmDialog::show(this, texts);
    co_return yes && self;
}

// Reads the cache usage for the maintenance card. It reports a failed request itself and does not
// pass it on, so it can be awaited by `clearCache` or started on its own.
QCoro::Task<void> SettingsPage::loadCache() {
    QPointer<SettingsPage> self(this);
    _cacheLoading = true;
    refreshCard(Card::maintenance);
    // Fetched before the wait, because afterwards the page may no longer be there to ask. The
    // guarded pointer turns null if the host itself goes away.
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemCacheInfoResponse> answer;
    try {
        answer = co_await client->systemCacheInfo();
    } catch (...) {
        // The last usage read stays; why it could not be read again is told.
        ui::NasSnack::showOn(host, errorWith(std::current_exception()), {.error = true});
    }
    if (!self) co_return;
    // Replaced only by a real answer, so a failure leaves the old numbers in place instead of
    // falling back to zero.
    if (answer) _cacheInfo = std::move(answer);
    // Reset after success and failure alike; otherwise the row would go on showing the loading
    // text.
    _cacheLoading = false;
    refreshCard(Card::maintenance);
}

// Asks first, clears, reads the usage again and then tells how much was freed. The button is busy
// from the confirmation until the new usage is in.
QCoro::Task<void> SettingsPage::clearCache() {
    QPointer<SettingsPage> self(this);
    // Named first: a temporary inside a co_await expression is destroyed twice by GCC 12.
    const QString question = cacheUsageText();
    if (!co_await confirm(QStringLiteral("settings.cacheClear"), question, QStringLiteral("settings.cacheClear"))) co_return;
    // Set only after the confirmation, so a cancelled dialog leaves the card as it was.
    _clearingCache = true;
    refreshCard(Card::maintenance);
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        const SystemCacheClearResponse answer = co_await client->systemCacheClear();
        // Awaited inside the busy phase, so the button comes back together with the fresh numbers.
        // As `loadCache` deals with its own failed request, such a failure does not turn a
        // successful clearing into an error.
        if (self) co_await loadCache();
        // Told also when the page has been left meanwhile.
        ui::NasSnack::showOn(host, ui::translated(QStringLiteral("settings.cacheCleared"), {{QStringLiteral("size"), ui::formatBytes(answer.freedBytes)}}));
    } catch (...) {
        ui::NasSnack::showOn(host, errorWith(std::current_exception()), {.error = true});
    }
    // Checked again after the try block, because both the request and the reload may have
    // outlasted the page.
    if (!self) co_return;
    _clearingCache = false;
    refreshCard(Card::maintenance);
}

// Has the same shape as `clearCache`, but nothing is read again afterwards, and the outcome is
// told only if the page is still there.
QCoro::Task<void> SettingsPage::compactDb() {
    QPointer<SettingsPage> self(this);
    // Named first: a temporary inside a co_await expression is destroyed twice by GCC 12.
    const QString question = t("settings.dbCompactHint");
    if (!co_await confirm(QStringLiteral("settings.dbCompact"), question, QStringLiteral("settings.dbCompact"))) co_return;
    _compacting = true;
    refreshCard(Card::maintenance);
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemDbCompactResponse> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->systemDbCompact();
    } catch (...) {
        // The failure is kept for later so that a single page check below covers both outcomes.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (answer) {
        ui::NasSnack::showOn(host, ui::translated(QStringLiteral("settings.dbCompacted"), {{QStringLiteral("size"), ui::formatBytes(answer->freedBytes)}}));
    } else {
        ui::NasSnack::showOn(host, errorWith(failure), {.error = true});
    }
    _compacting = false;
    refreshCard(Card::maintenance);
}

// Works in two stages: the request to restart, then a watch until the server answers again. The
// button is busy through both, and every way out that still has a page resets `_restarting`.
QCoro::Task<void> SettingsPage::restart() {
    QPointer<SettingsPage> self(this);
    // Named first: a temporary inside a co_await expression is destroyed twice by GCC 12.
    const QString question = t("settings.restartConfirm");
    if (!co_await confirm(QStringLiteral("settings.restart"), question, QStringLiteral("settings.restart"))) co_return;
    _restarting = true;
    // The outcome of an earlier restart is removed, so that it does not stand beside the new
    // attempt.
    _restartOutcome.reset();
    refreshCard(Card::maintenance);
    const QPointer<ui::NasSnackHost> host = snackHost();
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        co_await client->systemRestart();
        ui::NasSnack::showOn(host, ui::translated("settings.restarting"));
    } catch (...) {
        // The request itself failed, so no restart is awaited: the button is freed, the error is
        // told and the watch never begins.
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        _restarting = false;
        refreshCard(Card::maintenance);
        ui::NasSnack::showOn(host, errorWith(failure), {.error = true});
        co_return;
    }
    // The button stays disabled while the server is on its way down and up again.
    const bool back = co_await serverAnswersAgain();
    if (!self) co_return;
    _restarting = false;
    // A pointer to a string literal stays valid for the whole run, so the lambda below can keep it
    // by value. It holds the key and looks up the text when asked.
    const char* outcome = back ? "settings.restarted" : "settings.restartNoAnswer";
    _restartOutcome = LiveText::wordedBy([outcome] { return t(outcome); });
    refreshCard(Card::maintenance);
    ui::NasSnack::showOn(host, ui::translated(QString::fromLatin1(outcome)), {.error = !back});
    // Without an answer the two reloads would only add errors of their own.
    if (!back) co_return;
    // What the server runs with now (a changed port, say) is read again.
    runDetached(loadServer());
    runDetached(loadCache());
}

// Pauses, asks for the server's health and repeats until it answers or the time is up. The limit
// is tested only after a failed look, so there is at least one attempt: with an interval of 2 s
// and a limit of 5 s, the looks start after about 2, 4 and 6 s, and the third is the last.
QCoro::Task<bool> SettingsPage::serverAnswersAgain() {
    QPointer<SettingsPage> self(this);
    // Copied into the coroutine, so the loop condition can still be read after the page is gone.
    const RestartWatch watch = _restartWatch;
    QElapsedTimer waited;
    waited.start();
    while (true) {
        // The first look comes after a pause: a server still on its way down may answer once more.
        co_await QCoro::sleepFor(watch.interval);
        if (!self) co_return false;
        // Fetched anew in each round, so a client replaced in the session meanwhile is the one
        // that is asked.
        std::shared_ptr<const ApiClient> client = _session.clientPtr();
        try {
            co_await client->healthCheck();
            co_return true;
        } catch (...) {
            // Not back yet.
        }
        // The page is tested first, and the time is compared in milliseconds. A false can mean
        // either that time ran out or that the page is gone, so `restart` checks the page before
        // it reports anything.
        if (!self || waited.elapsed() >= watch.limit.count()) co_return false;
    }
}

// Both success and failure end up as one text under the buttons; no snack is shown. The text of an
// earlier check stays until the new result replaces it.
QCoro::Task<void> SettingsPage::checkUpdate() {
    QPointer<SettingsPage> self(this);
    _checkingUpdate = true;
    refreshCard(Card::about);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    LiveText text;
    try {
        const SystemUpdateCheckResponse answer = co_await client->systemUpdateCheck();
        // A missing number becomes 0, which is shown only if the answer reports an update all the
        // same.
        const QString version = QString::number(answer.latestVersion.value_or(0));
        // The version is captured by value because `answer` ends with the try block, while the
        // text may be worded again later.
        text = answer.hasUpdate ? LiveText::wordedBy([version] { return nas::tr(QStringLiteral("settings.updateAvailable"), {{QStringLiteral("version"), version}}); })
                                : LiveText::wordedBy([] { return t("settings.updateNone"); });
    } catch (...) {
        text = LiveText::wordedFailure(std::current_exception(), settingsHint);
    }
    if (!self) co_return;
    _updateText = text;
    _checkingUpdate = false;
    refreshCard(Card::about);
}

void SettingsPage::openHelp() { openFullWindowPage(this, new HelpPage); }

// Builds the card from the busy flags and the last results. Each task sets its flag and asks for a
// rebuild, which is what changes a button's label and takes its action away.
QWidget* SettingsPage::maintenanceSection() {
    SettingsCard card = settingsCard(t("ui.settings.h59156f"), QStringLiteral("maintenanceCard"));
    card.column->addWidget(new HelpRow([this] { openHelp(); }));
    card.column->addWidget(new ui::NasDivider);

    // Gives an empty function while the task runs, so a second tap cannot start it again.
    const auto busyOr = [](bool busy, std::function<void()> action) { return busy ? std::function<void()>() : std::move(action); };
    auto* clear = settingsButton(_clearingCache ? t("common.loading") : t("settings.cacheClear"), ui::NasButton::Variant::outlined,
                                 ui::NasIcon::sweep, QStringLiteral("cacheClear"), busyOr(_clearingCache, [this] { runDetached(clearCache()); }));
    // The line always has a text, either the loading text or the usage, so this row has a label
    // after its title.
    QWidget* cacheRow = actionRow(t("settings.cache"), QFont::Normal, _cacheLoading ? t("common.loading") : cacheUsageText(), clear);
    // The title is added before the line, so the last label found is the usage. The order in which
    // `ActionRow` adds them matters for this, as it does for the restart row.
    cacheRow->findChildren<ui::NasElidedLabel*>().back()->setObjectName(QStringLiteral("cacheUsage"));
    card.column->addWidget(cacheRow);

    auto* compact = settingsButton(_compacting ? t("common.loading") : t("settings.dbCompact"), ui::NasButton::Variant::outlined,
                                   ui::NasIcon::storage, QStringLiteral("dbCompact"), busyOr(_compacting, [this] { runDetached(compactDb()); }));
    card.column->addWidget(actionRow(t("settings.dbCompact"), QFont::Normal, t("settings.dbCompactHint"), compact));

    auto* restartButton = settingsButton(_restarting ? t("settings.restarting") : t("settings.restart"), ui::NasButton::Variant::outlined,
                                         ui::NasIcon::restartAlt, QStringLiteral("serverRestart"),
                                         busyOr(_restarting, [this] { runDetached(restart()); }));
    // The outcome appears only after a restart has been watched to its end; until then the row has
    // its title alone.
    QWidget* restartRow = actionRow(t("settings.restart"), QFont::DemiBold, _restartOutcome.text(), restartButton);
    // The test is needed because without an outcome the last label would be the title, which would
    // then get the wrong name.
    if (_restartOutcome) restartRow->findChildren<ui::NasElidedLabel*>().back()->setObjectName(QStringLiteral("restartOutcome"));
    card.column->addWidget(restartRow);
    return card.widget;
}

// Shows the client's own version, the update check, the sign-out button and the legal note. The
// result of a check is added only once there is one.
QWidget* SettingsPage::aboutSection() {
    SettingsCard card = settingsCard(t("settings.about"), QStringLiteral("aboutCard"));
    card.column->addWidget(ui::makeLabel(nas::tr(QStringLiteral("settings.version"), {{QStringLiteral("version"), kClientVersion}}), 16,
                                         QFont::Normal, ui::NasTextColor::onSurface()));
    card.column->addWidget(settingsNote(t("ui.settings.h4b0e3b")));
    auto* buttons = new QWidget;
    auto* wrap = new ui::NasFlowLayout(8, buttons, 4);
    wrap->addWidget(settingsButton(_checkingUpdate ? t("common.loading") : t("settings.update"), ui::NasButton::Variant::outlined,
                                   ui::NasIcon::systemUpdate, QStringLiteral("updateCheck"),
                                   _checkingUpdate ? std::function<void()>() : [this] { runDetached(checkUpdate()); }));
    // The sign-out callback holds the session and not the page, so it does not depend on the page
    // still being there while the logout runs.
    ApiSession& session = _session;
    wrap->addWidget(settingsButton(t("ui.settings.016"), ui::NasButton::Variant::outlined, ui::NasIcon::logout, QStringLiteral("signOut"),
                                   [&session] { runDetached(session.logout()); }));
    card.column->addWidget(buttons);
    if (_updateText) card.column->addWidget(settingsNote(*_updateText, QStringLiteral("updateText")));
    card.column->addSpacing(8);
    card.column->addWidget(ui::makeLabel(t("settings.legal"), 14, QFont::DemiBold, ui::NasTextColor::onSurface()));
    card.column->addWidget(settingsNote(t("settings.legalHint")));
    return card.widget;
}

}  // namespace nas
