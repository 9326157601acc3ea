// The server log viewer: one page of parsed lines at a time, filtered by level, refreshed every few seconds while
// the first page is shown with the switch on.
#include "core/api_session.h"
#include "features/settings/log_lines_view.h"
#include "features/settings/settings_page.h"
#include "features/settings/settings_rules.h"
#include "features/settings/settings_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// The tinted box the lines sit in.
class LogBox : public QWidget {
public:
    // The margins leave 8 units of tint visible around the child on every side.
    explicit LogBox(QWidget* child) {
        setObjectName(QStringLiteral("logBox"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(child);
    }

protected:
    // The theme is asked for on each paint, so the tint is not tied to the colours that held when
    // the box was made.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::withOpacity(ui::nasTheme(this).colors.surfaceContainerHighestOrSurface(), 0.4));
        p.drawRoundedRect(rect(), 4, 4);
    }
};

}  // namespace

// Loads the page given by `_logPage`, `_logPageSize` and `_logLevel`. Several loads may run at
// once, and only the one started last may change what is shown. Callers therefore set those
// members first and then start a load, without cancelling an earlier one.
QCoro::Task<void> SettingsPage::loadLogs(bool resetPage) {
    QPointer<SettingsPage> self(this);
    // Has to come before the request, whose offset is computed from `_logPage`.
    if (resetPage) _logPage = 0;
    const ui::LatestAnswerGuard::Ticket ticket = _logAnswers.next();
    _logsLoading = true;
    // Clearing the error brings back the lines of the last good answer while the new one is
    // awaited, as `logsBody` shows an error ahead of any lines.
    _logsError.reset();
    // Counts running loads, overtaken ones included. `_logsLoading` cannot serve for that, as it
    // tells only about the latest one.
    ++_logsInFlight;
    refreshCard(Card::logs);
    // The shared pointer keeps this client alive until the request ends, even if the page or the
    // session lets go of it.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<SystemLogsResponse> answer;
    std::exception_ptr failure;
    // Named first: a temporary inside a co_await expression is destroyed twice by GCC 12.
    const QString level = logLevelFor(_logLevel);
    try {
        // The server is given a line offset and not a page number: with 100 lines a page, page 0
        // starts at 0 and page 3 at 300. The cast comes before the multiplication, so the product
        // is computed in 64 bits.
        answer = co_await client->systemLogs(level, _logPageSize, qint64(_logPageSize) * _logPage);
    } catch (...) {
        // Only kept here, because the page may be gone by now; it is put to use after the checks
        // below.
        failure = std::current_exception();
    }
    // No member may be touched before this test, since the page can be destroyed during the wait.
    // The counter goes with it, so nothing is left to undo.
    if (!self) co_return;
    // Must come before the ticket test. If an overtaken load left without counting down, the
    // counter would never return to zero and `logsTick` would skip every refresh.
    --_logsInFlight;
    // A load started later (a page, a filter, a tick) has the last word.
    if (!_logAnswers.isLatest(ticket)) co_return;
    _logsLoading = false;
    // On failure `_logs` keeps the last good page, so the file name and size in the header stay
    // while the body shows the error.
    if (answer) {
        _logs = std::move(answer);
    } else {
        // The lambda holds the exception itself and not a finished text, so the message can be
        // worded again later.
        _logsError = LiveText::wordedBy([failure] { return settingsHint(failure); });
    }
    refreshCard(Card::logs);
}

// Negative pages become 0, and going to the current page loads nothing: on page 0, a call with -1
// ends at the second test. There is no upper bound here; the section offers the step forward only
// while the answer says that there is more.
void SettingsPage::goLogPage(int page) {
    page = std::max(0, page);
    if (page == _logPage) return;
    // Set before the load, so the number shown moves at once. If the load fails, the page stays
    // chosen and the retry button asks for it again.
    _logPage = page;
    runDetached(loadLogs());
}

// An invalid value from the dropdown arrives as an empty string and is ignored. Another filter
// gives another list, in which the old page number means nothing, so the load starts at the first
// page.
void SettingsPage::chooseLogLevel(const QString& choice) {
    if (choice.isEmpty()) return;
    _logLevel = choice;
    runDetached(loadLogs(true));
}

void SettingsPage::chooseLogPageSize(int size) {
    if (size <= 0 || size == _logPageSize) return;
    _logPageSize = size;
    runDetached(loadLogs(true));
}

// Switching on goes back to the first page and loads right away, so the first refresh does not
// wait for a whole interval. Switching off only ends the timer; a load under way still delivers
// its answer.
void SettingsPage::setLogsAuto(bool on) {
    _logsAuto = on;
    if (on) {
        runDetached(loadLogs(true));
        startLogsTimer();
    } else {
        stopLogsTimer();
    }
}

// Stopping first makes a repeated start harmless: there is at most one timer, and its interval
// starts anew.
void SettingsPage::startLogsTimer() {
    stopLogsTimer();
    // Runs only while the page is shown; shown again, it loads at once.
    _logsTimer = new ui::NasPollTimer(this, _logsInterval, [this] { return logsTick(); });
    _logsTimer->setPollWhenShownAgain(true);
}

// Deleting a null pointer does nothing, so this may be called with no timer running. Setting it to
// null keeps a second call from deleting the same timer twice.
void SettingsPage::stopLogsTimer() {
    delete _logsTimer;
    _logsTimer = nullptr;
}

QCoro::Task<void> SettingsPage::logsTick() {
    // Only the first page follows the log; a tick while a load of the log runs waits for the next one.
    if (_logPage != 0 || _logsInFlight > 0) co_return;
    // Awaited rather than detached, so the task handed to the timer ends only when the load has
    // ended.
    co_await loadLogs(true);
}

// Builds the whole card from the page's state: file header, filter, switch, pager and body.
// `loadLogs` asks for a rebuild when it starts and again when its answer counts, which is how the
// arrows, the progress bar and the lines change.
QWidget* SettingsPage::logsSection() {
    SettingsCard card = settingsCard(t("settings.nav.logs"), QStringLiteral("logsCard"));
    auto* header = new QHBoxLayout;
    // The header stays empty until a first answer has come, and afterwards describes the last good
    // one.
    if (_logs) {
        auto* file = ui::makeLabel(_logs->file + QStringLiteral(" · ") + ui::formatBytes(_logs->size), 12, QFont::Normal,
                                   ui::NasTextColor::secondary());
        file->setObjectName(QStringLiteral("logsFile"));
        header->addWidget(file, 1);
        if (_logs->truncated) {
            auto* truncated = ui::makeLabel(nas::tr(QStringLiteral("settings.logsTruncated"), {{QStringLiteral("lines"), _logs->lines.size()}}), 12,
                                            QFont::Normal, ui::NasTextColor::secondary());
            truncated->setObjectName(QStringLiteral("logsTruncated"));
            header->addWidget(truncated);
        }
    }
    card.column->addLayout(header);

    std::vector<ui::NasDropdownItem> filters;
    for (const LogFilterChoice& choice : logFilterChoices()) filters.push_back({choice.id, nas::tr(choice.labelKey)});
    auto* filter = new ui::NasDropdown({.value = QVariant(_logLevel),
                                        .items = filters,
                                        .onChanged = [this](const QVariant& v) { chooseLogLevel(v.toString()); },
                                        .decoration = ui::NasInputDecoration{t("settings.logsFilter")}});
    filter->setObjectName(QStringLiteral("logsFilter"));
    filter->setFixedWidth(200);
    card.column->addWidget(filter);

    auto* autoRefresh = new SettingsSwitchTile(t("settings.logsAutoRefresh"), std::nullopt, _logsAuto, [this](bool on) { setLogsAuto(on); },
                                               ui::NasIcon::autorenew);
    autoRefresh->setObjectName(QStringLiteral("logsAutoSwitch"));
    card.column->addWidget(autoRefresh);

    auto* pager = new QHBoxLayout;
    std::vector<ui::NasDropdownItem> sizes;
    // The size is kept in the item as a number, which `chooseLogPageSize` gets back through
    // `toInt`.
    for (const int size : kLogPageSizes) sizes.push_back({size, nas::tr(QStringLiteral("blog.episodes.perPage"), {{QStringLiteral("count"), size}})});
    auto* pageSize = new ui::NasDropdown({.value = QVariant(_logPageSize),
                                          .items = sizes,
                                          .onChanged = [this](const QVariant& v) { chooseLogPageSize(v.toInt()); },
                                          .decoration = ui::NasInputDecoration{t("photo.preview.pageSize")}});
    pageSize->setObjectName(QStringLiteral("logsPageSize"));
    pageSize->setFixedWidth(180);
    pager->addWidget(pageSize);
    pager->addStretch(1);
    // Both arrows are off during a load, because `_logs` still belongs to the earlier request then
    // and its `hasMore` says nothing about the page on its way.
    const bool canGoBack = _logPage >= 1 && !_logsLoading;
    const bool canGoOn = _logs && _logs->hasMore && !_logsLoading;
    // An empty function instead of a callback leaves the arrow without an action.
    auto* previous = new ui::NasIconButton(ui::NasIcon::chevronLeft, {}, t("accounts.fileLog.prev"),
                                           canGoBack ? std::function<void()>([this] { goLogPage(_logPage - 1); }) : std::function<void()>());
    previous->setObjectName(QStringLiteral("logsPrevious"));
    pager->addWidget(previous);
    // Pages count from 0 inside and from 1 on screen, so `_logPage` 0 reads "1".
    auto* number = ui::makeLabel(QString::number(_logPage + 1), 14, QFont::Normal, ui::NasTextColor::onSurface());
    number->setObjectName(QStringLiteral("logsPageNumber"));
    number->setAlignment(Qt::AlignCenter);
    // The least width keeps the arrows from moving when the number grows from one digit to two.
    number->setMinimumWidth(28);
    pager->addWidget(number);
    auto* next = new ui::NasIconButton(ui::NasIcon::chevronRight, {}, t("accounts.fileLog.next"),
                                       canGoOn ? std::function<void()>([this] { goLogPage(_logPage + 1); }) : std::function<void()>());
    next->setObjectName(QStringLiteral("logsNext"));
    pager->addWidget(next);
    card.column->addSpacing(8);
    card.column->addLayout(pager);
    card.column->addWidget(new ui::NasDivider);
    if (_logsLoading) {
        auto* bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("logsLoading"));
        // A range from 0 to 0 turns the bar into a busy indicator, as there is no progress to
        // measure.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        card.column->addWidget(bar);
    }
    card.column->addWidget(logsBody());
    return card.widget;
}

// Shows one of three things, tested in this order: the error with a retry button, a caption when
// there are no rows, or the lines in their box.
QWidget* SettingsPage::logsBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    if (_logsError) {
        column->addWidget(settingsDangerText(*_logsError, QStringLiteral("logsError")));
        // Retries without a reset, so the same page, size and level are asked for again.
        column->addWidget(settingsButton(t("common.retry"), ui::NasButton::Variant::outlined, ui::NasIcon::none, QStringLiteral("logsRetry"),
                                         [this] { runDetached(loadLogs()); }),
                          0, Qt::AlignLeft);
        return body;
    }
    std::vector<LogRowText> rows;
    if (_logs) {
        rows.reserve(_logs->lines.size());
        // Elements that are not objects give no row and are skipped, so there can be fewer rows
        // than lines: 100 elements of which 2 are plain strings make 98 rows.
        for (const Json& line : _logs->lines.json())
            if (std::optional<LogRowText> row = logRowOf(line)) rows.push_back(std::move(*row));
    }
    if (rows.empty()) {
        // Having no rows means two things: before the first answer the caption says that loading
        // is under way, and after an answer it says that the log is empty.
        auto* empty = settingsCaption(t(_logsLoading ? "common.loading" : "settings.logsEmpty"));
        empty->setObjectName(QStringLiteral("logsEmpty"));
        column->addWidget(empty);
        return body;
    }
    auto* lines = new LogLinesView;
    lines->setLines(rows);
    column->addWidget(new LogBox(lines));
    return body;
}

}  // namespace nas
