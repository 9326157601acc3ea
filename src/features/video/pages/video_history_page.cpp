/*
 * Shows the watch history with a filter and a clear menu. The filter value in _state goes into
 * load's request, the answer lands in _items, and rebuild turns _items and the loading state in
 * _load into widgets. Both toolbar actions end in load: choosing a filter does so at once,
 * clearing does so after a confirmation and a successful request. The toolbar is made once in the
 * constructor, outside the body that rebuild hands over for replacement.
 */
#include "features/video/pages/video_history_page.h"

#include "features/video/pages/video_page_body.h"
#include "core/live_text.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/player/player_controls.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace nas {

// Turns a position in seconds into player time and returns text it can't use unchanged. "90.5"
// becomes 90500 ms for formatPlayerTime; "abc", "-1" and an empty string come back as they were.
QString historyPositionText(const QString& position) {
    bool ok = false;
    const double seconds = position.trimmed().toDouble(&ok);
    // Ten years of seconds at most: a larger number is no play position.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 315'360'000) return position;
    // The limit above keeps the product within qint64; a fraction of a millisecond is cut off.
    return formatPlayerTime(qint64(seconds * 1000));
}

namespace {

using nas::t;

// Each pair holds the value sent as the filter and the key of its text, in the order the sheet
// lists them.
const std::pair<const char*, const char*> kStates[] = {
    {"all", "video.history.all"}, {"unfinished", "video.history.unfinished"}, {"finished", "video.history.finished"}};

}  // namespace

VideoHistoryPage::VideoHistoryPage(ApiSession& session, QWidget* parent) : QWidget(parent), _session(session) {
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoHistoryPage"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 4);
    auto* filter = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::filterList, {.box = 34, .iconSize = 20, .radius = 17}, QString(),
                                         [this] { openStateSheet(); }), ui::translated("video.list.filter"));
    filter->setObjectName(QStringLiteral("videoHistoryFilter"));
    _filterButton = filter;
    row->addWidget(filter);
    row->addStretch(1);
    auto* clearButton = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::sweep, {.box = 34, .iconSize = 20, .radius = 17}, QString(),
                                              [this] { openClearMenu(); }), ui::translated("video.history.clear"));
    clearButton->setObjectName(QStringLiteral("videoHistoryClear"));
    _clearButton = clearButton;
    row->addWidget(clearButton);
    _column->addWidget(bar);
    // Starts once the column exists, as rebuild fills it.
    runDetached(load());
}

QCoro::Task<void> VideoHistoryPage::load() {
    // Copied, so the request carries the filter that was set when this load began.
    const QString state = _state;
    return runVideoLoad<VideoProgressListResponse>(
        this, _session, _load, [this] { rebuild(); },
        [state](const ApiClient& client) { return client.videoProgressList(kLimit, std::nullopt, state); },
        [this](VideoProgressListResponse answer) { _items = std::move(answer.items); });
}

void VideoHistoryPage::openStateSheet() {
    QPointer<VideoHistoryPage> self(this);
    std::vector<ui::NasMenuEntry> entries;
    for (const auto& [value, key] : kStates) {
        const QString state = QLatin1String(value);
        // The check marks the current filter. The callback goes through a guarded pointer in case
        // the page is gone when an entry is pressed.
        entries.push_back({t(key), state == _state ? ui::NasIcon::check : ui::NasIcon::none, [self, state] {
                               if (self) self->setState(state);
                           }});
    }
    ui::NasActionSheet::openOver(std::move(entries), this, t("video.list.filter"))->setObjectName(QStringLiteral("videoHistoryStateSheet"));
}

void VideoHistoryPage::openClearMenu() {
    QPointer<VideoHistoryPage> self(this);
    auto* menu = new ui::NasMenuPopup({{t("video.history.clearFinished"), ui::NasIcon::none, [self] { if (self) runDetached(self->clear(true)); }},
                                       {t("video.history.clearAll"), ui::NasIcon::none, [self] { if (self) runDetached(self->clear(false)); }}},
                                      this);
    menu->setObjectName(QStringLiteral("videoHistoryClearMenu"));
    // Lines up the right edges: with the button's lower right corner at x 1000 and a menu 180
    // wide, the menu is placed at x 820.
    const QPoint corner = _clearButton->mapToGlobal(QPoint(_clearButton->width(), _clearButton->height()));
    menu->popupAt(corner - QPoint(menu->sizeHint().width(), 0));
}

void VideoHistoryPage::setState(const QString& state) {
    _state = state;
    // The cast holds because the constructor stores a NasIconButton here. The tint marks a filter
    // other than "all".
    static_cast<ui::NasIconButton*>(_filterButton)
        ->setIconColor(_state == QLatin1String("all") ? std::nullopt : std::optional<ui::NasTextColor>(ui::NasTextColor::primary()));
    // Picking the current state again reloads too.
    runDetached(load());
}

QCoro::Task<void> VideoHistoryPage::clear(bool onlyFinished) {
    QPointer<VideoHistoryPage> self(this);
    QCoro::Task<bool> asking = ui::NasConfirmDialog::show(
        this, {t(onlyFinished ? "video.history.clearFinished" : "video.history.clearAll"),
               t(onlyFinished ? "video.history.clearFinishedBody" : "video.history.clearAllBody"), t("common.delete"), t("common.cancel")});
    const bool confirmed = co_await std::move(asking);
    // The page can vanish while the dialog is open, so self is checked before _session is used.
    if (!self || !confirmed) co_return;
    const std::shared_ptr<const ApiClient> client = _session.clientPtr();
    try {
        VideoProgressClearBody body;
        body.onlyFinished = onlyFinished;
        QCoro::Task<VideoProgressClearResponse> clearing = client->videoProgressClear(body);
        const VideoProgressClearResponse answer = co_await std::move(clearing);
        if (!self) co_return;
        // The count is copied into the text function, which therefore doesn't depend on the answer
        // staying alive.
        ui::NasSnack::show(this, [n = answer.cleared] { return countedText(QStringLiteral("video.history.cleared"), n, QStringLiteral("n")); });
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    // Reached after success alone; a failed request leaves the shown rows as they are. self was
    // checked after the last wait, so the member call is valid.
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

void VideoHistoryPage::rebuild() {
    // A filter that matches nothing gives the same empty text as a history without entries.
    const VideoBodyStates states{_load.loading, _load.error, [this] { runDetached(load()); }, _items.empty(),
                                 t("video.nav.emptyHistory"), ui::NasIcon::history};
    replaceVideoBody(_column, _body, states, [this] {
        QVBoxLayout* rows = nullptr;
        QScrollArea* scroll = videoScrollColumn(rows, {16, 4, 16, 16}, 6);
        for (const VideoProgressItem& item : _items) rows->addWidget(row(item));
        rows->addStretch(1);
        return scroll;
    });
}

QWidget* VideoHistoryPage::row(const VideoProgressItem& item) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("videoHistoryRow:") + item.itemId);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(12);
    line->addWidget(new ui::NasIconView(ui::NasIcon::playArrow, 24), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    line->addLayout(column, 1);
    column->addWidget(ui::makeLabel(item.title, 14, QFont::Normal, ui::NasTextColor::onSurface()));
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("videoHistoryProgress"));
    bar->setRange(0, 100);
    // QProgressBar ignores a value outside its range, so 104 is cut to 100 for the bar. Clamping
    // before the cast also keeps a large qint64 from changing its value when narrowed to int.
    bar->setValue(int(std::clamp<qint64>(item.percent, 0, 100)));
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    column->addWidget(bar);
    // A position that can't be read as seconds appears here just as it was received.
    column->addWidget(ui::makeLabel(historyPositionText(item.position) + QStringLiteral(" · ") + QString::number(item.percent) + QLatin1Char('%'), 12,
                                    QFont::Normal, ui::NasTextColor::secondary()));
    return box;
}

}  // namespace nas

#include "moc_video_history_page.cpp"
