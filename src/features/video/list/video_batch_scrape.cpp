/*
 * Runs a server-side scrape behind a confirmation, as two chained coroutines. The first awaits the
 * dialog and yields yes or no; the second stops on no, otherwise shows a loading message, awaits
 * the server and shows the counts or the error. The page may vanish while the dialog is open, so
 * it is watched through a guarded pointer and checked before anything is sent.
 */
#include "features/video/list/video_batch_scrape.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QPointer>

#include <chrono>

namespace nas {
namespace {

using nas::t;

// The buttons only end the dialog with accept or reject; its result code carries the answer back
// to this coroutine.
QCoro::Task<bool> confirmBatchScrape(QWidget* context, qint64 count) {
    auto* dialog = new ui::NasTitledDialog(t("video.home.scrapeAll"), context->window());
    dialog->setObjectName(QStringLiteral("videoBatchScrapeDialog"));
    auto* text = ui::makeLabel(nas::countedText(QStringLiteral("video.scrape.batchConfirm"), count), 14,
                               QFont::Normal, ui::NasTextColor::onSurface());
    text->setObjectName(QStringLiteral("videoBatchScrapeText"));
    dialog->setBody(text);
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, [dialog] { dialog->reject(); }), ui::translated("common.cancel"));
    cancel->setObjectName(QStringLiteral("videoBatchScrapeCancel"));
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); }), ui::translated("common.ok"));
    ok->setObjectName(QStringLiteral("videoBatchScrapeOk"));
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(ok);
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    // An empty code is unequal to Accepted, so a dialog that ends without a result counts as a
    // refusal.
    const bool confirmed = code == QDialog::Accepted;
    co_return confirmed;
}

}  // namespace

QCoro::Task<bool> runVideoBatchScrape(QWidget* context, ApiSession& session, std::optional<QString> libraryId, qint64 count) {
    // The raw `context` would dangle if the page were destroyed during the dialog; this pointer
    // turns null instead.
    QPointer<QWidget> page(context);
    QCoro::Task<bool> asking = confirmBatchScrape(context, count);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !page) co_return false;
    // The messages outlive the page: they go to the window it stood in.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(page);
    ui::NasSnack::showOn(host.data(), ui::translated("common.loading"));
    VideoScrapeBatchBody body;
    body.libraryId = std::move(libraryId);
    // Held in the coroutine frame, so the client lives until the answer arrives even if the
    // session lets go of its own pointer meanwhile.
    const std::shared_ptr<const ApiClient> client = session.clientPtr();
    try {
        // Awaited inside the try, so that a failure of the request is rethrown here and reaches
        // the handler below.
        QCoro::Task<VideoScrapeBatchResponse> scraping = client->videoScrapeBatch(body);
        const VideoScrapeBatchResponse answer = co_await std::move(scraping);
        ui::NasSnackOptions options;
        options.duration = std::chrono::seconds(5);
        ui::NasSnack::showOn(host.data(),
                             ui::translated(QStringLiteral("video.scrape.batchDone"), {{QStringLiteral("scraped"), QString::number(answer.scraped)},
                                                                                {QStringLiteral("skipped"), QString::number(answer.skipped)},
                                                                                {QStringLiteral("notfound"), QString::number(answer.notfound)},
                                                                                {QStringLiteral("unavailable"), QString::number(answer.unavailable)}}),
                             options);
        // Any answer counts as success, even one that scraped 0 items.
        co_return true;
    } catch (...) {
        // The current exception exists only inside this handler, so the message takes it here.
        ui::NasSnackOptions options;
        options.error = true;
        ui::NasSnack::showOn(host.data(), LiveText(std::current_exception()), options);
    }
    co_return false;
}

}  // namespace nas
