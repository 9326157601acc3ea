/*
 * Polls the server for its load and shows it as bars, a grid of core cells and an uptime line.
 * Timer ticks and the refresh button both end in load(), which awaits an answer and hands the
 * newest one through showStatus() to render() and showState(). A stacked area shows the spinner,
 * the error or the figures, chosen from _data and _error alone, so code that changes either must
 * call showState() afterwards. The body is built once; the header is replaced when the language or
 * the compact width state changes.
 */
#include "features/monitor/monitor_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/monitor/monitor_figures.h"
#include "features/monitor/monitor_status.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "shell/mobile_frame.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nas {

MonitorPage::MonitorPage(ApiSession& session, std::chrono::milliseconds refreshInterval, QWidget* parent)
    : QWidget(parent), _session(session) {
    setObjectName(QStringLiteral("monitorPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Needs the column layout to be in place already, because rebuildHeader() fetches it back
    // through layout().
    rebuildHeader();

    auto* body = new QWidget;
    _body = new QStackedLayout(body);
    _spinner = new QWidget;
    (new QVBoxLayout(_spinner))->addWidget(new ui::NasSpinner, 0, Qt::AlignCenter);
    _spinner->setObjectName(QStringLiteral("monitorLoading"));
    _errorLabel = ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::danger());
    _errorLabel->setObjectName(QStringLiteral("monitorError"));
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setContentsMargins(24, 0, 24, 0);
    _errorLabel->setWrapping(true);
    _figures = buildFigures();
    _body->addWidget(_spinner);
    _body->addWidget(_errorLabel);
    _body->addWidget(_figures);
    column->addWidget(body, 1);

    // The timer runs tick(), not refresh(), so a slow answer does not make polled requests pile
    // up.
    _poll = new ui::NasPollTimer(this, refreshInterval, [this] { return tick(); });
    _poll->setPollWhenShownAgain(true);
    // The figures' labels and captions are translated while the view is made, so the kept answer
    // is rendered again in the new language without asking the server.
    ui::onLanguageChange(this, [this] {
        rebuildHeader();
        if (_data) render(*_data);
        showState();
    });
    // With neither data nor error yet, this picks the spinner before the first request goes out.
    showState();
    refresh();
}

QWidget* MonitorPage::buildFigures() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    _staleNotice = ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::danger());
    _staleNotice->setObjectName(QStringLiteral("monitorStale"));
    _staleNotice->setWrapping(true);
    _staleNotice->setContentsMargins(0, 0, 0, 16);
    _staleNotice->hide();
    column->addWidget(_staleNotice);
    _cpu = new MonitorMetric;
    _cpu->setObjectName(QStringLiteral("monitorCpu"));
    column->addWidget(_cpu);

    _coresBox = new QWidget;
    auto* cores = new QVBoxLayout(_coresBox);
    cores->setContentsMargins(0, 8, 0, 0);
    cores->setSpacing(6);
    auto* caption = ui::makeLabel(nas::tr(QStringLiteral("monitor.perCore")), 12, QFont::Normal, ui::NasTextColor::secondary());
    caption->setObjectName(QStringLiteral("monitorPerCoreCaption"));
    cores->addWidget(caption);
    _cores = new MonitorCoreGrid;
    _cores->setObjectName(QStringLiteral("monitorCores"));
    cores->addWidget(_cores);
    column->addWidget(_coresBox);

    int gap = 24;
    // The loop takes the addresses of the members because it fills them in. Their order here is
    // their order on the page, below the processor and its cores.
    for (MonitorMetric** metric : {&_gpu, &_memory, &_disk}) {
        column->addSpacing(gap);
        *metric = new MonitorMetric;
        column->addWidget(*metric);
    }
    _gpu->setObjectName(QStringLiteral("monitorGpu"));
    _memory->setObjectName(QStringLiteral("monitorMemory"));
    _disk->setObjectName(QStringLiteral("monitorDisk"));
    column->addSpacing(32);
    _uptime = ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary());
    _uptime->setObjectName(QStringLiteral("monitorUptime"));
    column->addWidget(_uptime);
    column->addStretch(1);

    // The scroll area, not its content, is what the caller keeps as _figures and puts in the
    // stack.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("monitorScroll"));
    ui::makeTransparentScroll(scroll, content);
    return scroll;
}

// Builds a new header for the current width and language and swaps it in. _builtCompact records
// the width state it was built for, which resizeEvent() compares with later. On the first call,
// from the constructor, there is no old header to remove.
void MonitorPage::rebuildHeader() {
    _builtCompact = isCompactWidth(this);
    auto* reload = new ui::NasRefreshButton([this] { refresh(); }, std::nullopt, nas::tr(QStringLiteral("common.refresh")));
    reload->setObjectName(QStringLiteral("monitorRefresh"));
    QWidget* header = nasPageAppBar(this, nas::tr(QStringLiteral("ui.monitor.001")), {reload});
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (_header) {
        column->removeWidget(_header);
        ui::discardWidget(_header);
    }
    _header = header;
    // Index 0 keeps the header above the body, which is already in the column on later rebuilds.
    column->insertWidget(0, header);
}

void MonitorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width is tested again when the queued call runs. Several resizes may queue several
    // calls: the first rebuild updates _builtCompact and the others then do nothing. A width that
    // went compact and back in the meantime causes no rebuild.
    if (isCompactWidth(this) != _builtCompact) {
        // Deferred: the refresh button may be the one being pressed.
        QMetaObject::invokeMethod(this, [this] { if (isCompactWidth(this) != _builtCompact) rebuildHeader(); }, Qt::QueuedConnection);
    }
}

// Unlike tick(), this does not look at _inFlight, so a press during a running request starts a
// second one; the ticket in load() decides which answer counts.
void MonitorPage::refresh() { runDetached(load()); }

QCoro::Task<void> MonitorPage::tick() {
    // A tick while a refresh of this page runs waits for the next one.
    if (_inFlight > 0) co_return;
    co_await load();
}

QCoro::Task<void> MonitorPage::load() {
    // The page may be destroyed while the request is awaited, so this pointer is checked before
    // any member is touched again.
    QPointer<MonitorPage> self(this);
    // Example: request 1 is slow and the user starts request 2. If answer 1 arrives last, its
    // ticket is no longer the latest and it is dropped, whether it succeeded or failed.
    const ui::LatestAnswerGuard::Ticket ticket = _answers.next();
    ++_inFlight;
    // This shared pointer keeps the client alive across the wait, even if the session lets go of
    // it.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await client->systemMonitor();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Counted down before the ticket is tested. If an outdated answer returned first, _inFlight
    // would stay above 0 and tick() would skip each later poll.
    --_inFlight;
    if (!_answers.isLatest(ticket)) co_return;
    if (answer) {
        showStatus(*answer);
        co_return;
    }
    // After the first success a failed refresh keeps the last figures, marked as old.
    _error = failure;
    showState();
}

void MonitorPage::showStatus(const Json& status) {
    // A success clears the earlier error, which also takes down the stale notice in showState().
    _error.reset();
    _data = status;
    // The local time of arrival, not a time from the server; the stale notice shows it.
    _updatedAt = QDateTime::currentDateTime();
    render(status);
    showState();
}

void MonitorPage::render(const Json& status) {
    const MonitorView view = monitorViewOf(status);
    _cpu->setFigure(view.cpu);
    // Without per-core values the whole box goes, so that its caption does not stand over an empty
    // grid.
    _coresBox->setVisible(!view.perCore.empty());
    _cores->setLoads(view.perCore);
    _gpu->setFigure(view.gpu);
    _memory->setFigure(view.memory);
    _disk->setFigure(view.disk);
    _uptime->setText(view.uptime);
    // buildFigures() keeps no member for this caption, so it is found by its object name; changing
    // the name there would leave the old language standing here.
    if (auto* caption = findChild<QLabel*>(QStringLiteral("monitorPerCoreCaption"))) caption->setText(nas::tr(QStringLiteral("monitor.perCore")));
}

// Data with an error shows the figures under the notice, an error alone fills the page, and
// neither shows the spinner. Since _data is never cleared, the spinner and the full-page error do
// not come back after the first success.
void MonitorPage::showState() {
    _staleNotice->setVisible(_data && _error);
    if (_data && _error) {
        _staleNotice->setText(nas::tr(QStringLiteral("monitor.stale"), {{QStringLiteral("time"), QLocale().toString(_updatedAt.time(), QLocale::ShortFormat)},
                                                                        {QStringLiteral("reason"), *_error}}));
    }
    if (_data) {
        _body->setCurrentWidget(_figures);
    } else if (_error) {
        _errorLabel->setText(*_error);
        _body->setCurrentWidget(_errorLabel);
    } else {
        _body->setCurrentWidget(_spinner);
    }
}

}  // namespace nas

#include "moc_monitor_page.cpp"
