/*
 * Draws the two model cards of the news page, speech and blog.mt, and runs their downloads. A card
 * is built afresh from the last server status in _ttsModel or _mtModel, and its buttons start the
 * download and cancel coroutines. These store the status they get back, call redraw(models) to
 * rebuild the cards, and start a poll timer while the server still reports a download. The poll
 * stores and redraws in the same way and drops its timer once the download is over. When a
 * download request or a poll finds the speech model installed, settings and voices are read again
 * as well.
 */
#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/live_text.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_format.h"
#include "features/blog/blog_player_views.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/surfaces/nas_card.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas::blog {
namespace {

constexpr QColor kGreen{0x22, 0xC5, 0x5E};
constexpr QColor kNoticeAmber{0xF5, 0x9E, 0x0B};

// The text keys of one model card.
struct ModelTexts {
    const char* prefix;  // "blog.tts.model" or "blog.mt.model"
    // With the prefix "blog.mt.model", key("hint") gives "blog.mt.model.hint", so both cards need
    // the same names under their own prefix.
    QString key(const char* name) const { return QString::fromLatin1(prefix) + QLatin1Char('.') + QLatin1String(name); }
};

struct CardInputs {
    ModelCardState state;
    ModelTexts texts;
    QString progressText;
    std::optional<QString> reason;  // speech only: why synthesis cannot run
    bool busy = false;
    std::function<void()> download;
    std::function<void()> cancel;
    const char* name;
};

// Shows one of three bodies: installed is tested first, then downloading, and the rest (not
// started, cancelled or failed) gets the hint and a download button. Nothing is updated in place
// later; a new status means a new card.
QWidget* modelCard(QWidget* title, const CardInputs& in) {
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    const ModelCardState& s = in.state;
    if (s.installed) {
        auto* row = new QHBoxLayout;
        row->addWidget(new ui::NasIconView(ui::NasIcon::checkCircle, 18, kGreen));
        row->addSpacing(8);
        auto* text = ui::makeLabel(nas::tr(in.texts.key("installed")), 14, QFont::DemiBold, ui::NasTextColor::state(kGreen));
        text->setObjectName(QStringLiteral("modelInstalled"));
        row->addWidget(text, 1);
        layout->addLayout(row);
        if (s.modelDir) {
            layout->addSpacing(4);
            layout->addWidget(ui::makeLabel(nas::tr(in.texts.key("dir"), {{"dir", *s.modelDir}}), 12, QFont::Normal, ui::NasTextColor::secondary()));
        }
    } else if (s.downloading) {
        auto* text = ui::makeLabel(in.progressText, 14, QFont::Normal, ui::NasTextColor::onSurface());
        text->setObjectName(QStringLiteral("modelProgress"));
        layout->addWidget(text);
        layout->addSpacing(8);
        // The bar takes a fraction, so 45 percent becomes 0.45.
        auto* bar = new BlogThinBar(s.percent / 100.0, 6);
        bar->setObjectName(QStringLiteral("modelBar"));
        layout->addWidget(bar);
        layout->addSpacing(8);
        auto* cancel = new ui::NasButton(nas::tr(in.texts.key("cancel")), ui::NasButton::Variant::text, in.cancel);
        cancel->setObjectName(QStringLiteral("modelCancel"));
        cancel->setLeadingIcon(ui::NasIcon::close, 18);
        layout->addWidget(cancel, 0, Qt::AlignLeft);
    } else {
        auto* hint = ui::makeLabel(nas::tr(in.texts.key("hint")), 12, QFont::Normal, ui::NasTextColor::secondary());
        hint->setWrapping(true);
        layout->addWidget(hint);
        // At most one notice is shown: a failure wins over a cancel, and a cancel over the reason
        // why synthesis cannot run. With none of them the pointer stays null and no gap is added.
        ui::NasElidedLabel* notice = nullptr;
        if (s.failed) notice = ui::makeLabel(nas::tr(in.texts.key("failed"), {{"error", s.error}}), 12, QFont::Normal, ui::NasTextColor::danger());
        else if (s.cancelled) notice = ui::makeLabel(nas::tr(in.texts.key("cancelled")), 12, QFont::Normal, ui::NasTextColor::state(kNoticeAmber));
        else if (in.reason && !in.reason->isEmpty()) notice = ui::makeLabel(serverSaid(*in.reason), 12, QFont::Normal, ui::NasTextColor::state(kNoticeAmber));
        if (notice) {
            notice->setObjectName(QStringLiteral("modelNotice"));
            notice->setWrapping(true);
            layout->addSpacing(4);
            layout->addWidget(notice);
        }
        layout->addSpacing(8);
        auto* row = new QHBoxLayout;
        // While the request is out, the spinner stands in for the button's icon and the button is
        // disabled, so a second click cannot send another request.
        if (in.busy) row->addWidget(new ui::NasSpinner(16, 2));
        auto* button = new ui::NasButton(nas::tr(in.texts.key(s.failed ? "retry" : "download")), ui::NasButton::Variant::filled, in.download);
        button->setObjectName(QStringLiteral("modelDownload"));
        if (!in.busy) button->setLeadingIcon(ui::NasIcon::download);
        button->setEnabled(!in.busy);
        row->addWidget(button);
        row->addStretch(1);
        layout->addLayout(row);
    }
    auto* card = new ui::NasCard(inner);
    card->setObjectName(QString::fromLatin1(in.name));
    return card;
}

}  // namespace

QWidget* AiNewsPage::_modelCard() {
    const ModelCardState s = modelCardState(_ttsModel);
    QString progress = nas::tr("blog.tts.model.downloading", {{"percent", s.percentText}});
    // A step with a text key is appended after a middle dot; without one the percent text stands
    // alone.
    if (const QString step = ttsStepKey(s.task); !step.isEmpty()) progress += QStringLiteral(" · ") + nas::tr(step);
    return modelCard(_cardTitle(nas::tr("blog.tts.model.title")),
                     {.state = s, .texts = {"blog.tts.model"}, .progressText = progress, .reason = _ttsReason, .busy = _modelBusy,
                      .download = [this] { runDetached(_downloadModel()); }, .cancel = [this] { runDetached(_cancelModel()); },
                      .name = "blogTtsCard"});
}

QWidget* AiNewsPage::_mtCard() {
    const ModelCardState s = modelCardState(_mtModel);
    // The phase is matched by the start of the server's own Chinese text for switching the
    // download source. Other wording falls through to the percent text, so this literal has to
    // follow the server's.
    const QString progress = s.phase.startsWith(QStringLiteral("切换下载源")) ? nas::tr("blog.mt.model.switching")
                                                                               : nas::tr("blog.mt.model.downloading", {{"percent", s.percentText}});
    return modelCard(_cardTitle(nas::tr("blog.mt.model.title")),
                     {.state = s, .texts = {"blog.mt.model"}, .progressText = progress, .busy = _mtBusy,
                      .download = [this] { runDetached(_downloadMt()); }, .cancel = [this] { runDetached(_cancelMt()); },
                      .name = "blogMtCard"});
}

// Asks the server to start the download and takes its first status. _modelBusy covers this
// request, not the download itself: it is set before the first await, so a second call returns at
// once, and it is cleared after success and failure alike.
QCoro::Task<void> AiNewsPage::_downloadModel() {
    if (_modelBusy) co_return;
    // The page can be destroyed while the coroutine is suspended; self then turns null and members
    // must not be touched. The client is held in a local so that it lasts through the awaits.
    QPointer<AiNewsPage> self(this);
    _modelBusy = true;
    redraw(models);
    const auto client = _session.clientPtr();
    try {
        BlogTtsModelResponse status = co_await client->blogTtsModelDownload();
        if (!self) co_return;
        _ttsModel = status;
        redraw(models);
        if (status.downloading) _startModelPolling();
        else if (status.installed) co_await _refreshAfterInstall();
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("blog.tts.model.failed"), std::current_exception()), true);
    }
    if (!self) co_return;
    _modelBusy = false;
    redraw(models);
}

// Works like _downloadModel, except that an answer of installed is just stored and redrawn;
// settings and voices are not read again for this model.
QCoro::Task<void> AiNewsPage::_downloadMt() {
    if (_mtBusy) co_return;
    QPointer<AiNewsPage> self(this);
    _mtBusy = true;
    redraw(models);
    const auto client = _session.clientPtr();
    try {
        BlogMtModelResponse status = co_await client->blogMtModelDownload();
        if (!self) co_return;
        _mtModel = status;
        redraw(models);
        if (status.downloading) _startMtPolling();
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("blog.mt.model.failed"), std::current_exception()), true);
    }
    if (!self) co_return;
    _mtBusy = false;
    redraw(models);
}

void AiNewsPage::_startModelPolling() {
    restartPoll(_modelTimer, _timing.modelPoll, [this]() -> QCoro::Task<void> { return _refreshModel(); });
}

void AiNewsPage::_startMtPolling() {
    restartPoll(_mtTimer, _timing.modelPoll, [this]() -> QCoro::Task<void> { return _refreshMt(); });
}

// One poll. A failed request is dropped without a message and leaves the timer in place, so a
// short network break does not end the polling.
QCoro::Task<void> AiNewsPage::_refreshModel() {
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    BlogTtsModelResponse status;
    try {
        status = co_await client->blogTtsModel();
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    _ttsModel = status;
    if (!status.downloading) {
        // This coroutine is run by the timer it removes, so the timer is deleted later and not in
        // the middle of its own poll. Clearing the pointer marks the polling as over right away.
        if (_modelTimer) _modelTimer->deleteLater();
        _modelTimer = nullptr;
    }
    redraw(models);
    if (!status.downloading && status.installed) co_await _refreshAfterInstall();
}

QCoro::Task<void> AiNewsPage::_refreshMt() {
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    BlogMtModelResponse status;
    try {
        status = co_await client->blogMtModel();
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    _mtModel = status;
    if (!status.downloading) {
        if (_mtTimer) _mtTimer->deleteLater();
        _mtTimer = nullptr;
    }
    redraw(models);
}

// Polling stops before the request goes out, and starts again if the server still reports a
// download or the cancel fails. Deleting a null pointer does nothing, so no timer need be running.
QCoro::Task<void> AiNewsPage::_cancelModel() {
    delete _modelTimer.data();
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    try {
        BlogTtsModelResponse status = co_await client->blogTtsModelCancel();
        if (!self) co_return;
        _ttsModel = status;
        // A cancel the server has not finished yet: keep following until a status says otherwise.
        if (status.downloading) _startModelPolling();
        redraw(models);
    } catch (...) {
        // The download goes on as far as anyone knows: say why, and follow it again.
        if (!self) co_return;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.errorWith"), std::current_exception()), true);
        // The failed call brought no new status, so the last stored one decides whether there is
        // still a download to follow.
        if (_ttsModel && _ttsModel->downloading) _startModelPolling();
    }
}

QCoro::Task<void> AiNewsPage::_cancelMt() {
    delete _mtTimer.data();
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    try {
        BlogMtModelResponse status = co_await client->blogMtModelCancel();
        if (!self) co_return;
        _mtModel = status;
        if (status.downloading) _startMtPolling();
        redraw(models);
    } catch (...) {
        if (!self) co_return;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.errorWith"), std::current_exception()), true);
        if (_mtModel && _mtModel->downloading) _startMtPolling();
    }
}

// Brings in the voices after an install. Both answers are fetched before a member changes, so a
// failure in either leaves the old values standing. _normalizeVoice is called once _voice and
// _voices both hold the new ones.
QCoro::Task<void> AiNewsPage::_refreshAfterInstall() {
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    try {
        const BlogSettingsResponse settings = co_await client->blogSettings();
        const BlogVoiceListResponse voices = co_await client->blogVoices();
        if (!self) co_return;
        _applySettings(settings);
        _voices = voices.items;
        _normalizeVoice();
        redraw(all);
        // The inner try keeps a warm-up failure away from the outer handler, which would report it
        // as a failed load.
        if (settings.ttsAvailable) {
            try {
                co_await client->blogWarmup();
            } catch (...) {
                // Warming the voice engine only makes the first preview quicker; a failure is no one's concern.
            }
        }
    } catch (...) {
        // The model is in, but the voices it brings could not be read: the form would offer the old ones unsaid.
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), std::current_exception()), true);
    }
}

}  // namespace nas::blog
