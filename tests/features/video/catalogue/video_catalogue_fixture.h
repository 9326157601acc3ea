#pragma once

// A video catalogue or settings page against the stand-in, in a shown window with a snack host, with helpers to
// read what the page sent.
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"
#include "testserver/data/video_library.h"

#include <QUrlQuery>

#include <functional>

namespace nas::test {

class VideoCataloguePageTest : public SignedInPageTest {
protected:
    using ServerJson = testserver::VideoLibrary::Json;

    std::unique_ptr<QWidget> window;
    ui::NasSnackHost* snacks = nullptr;

    template <class Page>
    Page* host(Page* page, ui::NasBrightness brightness = ui::NasBrightness::light, QSize size = QSize(1200, 800)) {
        window = hostPage(page, brightness, size);
        snacks = ui::NasSnackHost::install(window.get());
        return page;
    }

    // Changes the stand-in's video library under its lock.
    void editLibrary(const std::function<void(testserver::VideoLibrary&)>& change) {
        std::lock_guard lock(server.state().mutex);
        change(server.state().slot<testserver::VideoLibrary>());
    }

    std::vector<testserver::RecordedRequest> requestsTo(const char* path) const {
        std::vector<testserver::RecordedRequest> out;
        for (auto& request : server.requests())
            if (QUrl(QString::fromStdString(request.target)).path() == QLatin1String(path)) out.push_back(request);
        return out;
    }
    std::vector<QUrlQuery> queriesOf(const char* path) const {
        std::vector<QUrlQuery> out;
        for (const auto& request : requestsTo(path)) out.emplace_back(QUrl(QString::fromStdString(request.target)));
        return out;
    }
    // The JSON bodies sent to `path` (requests without a body are left out).
    std::vector<Json> bodiesTo(const char* path) const {
        std::vector<Json> out;
        for (const auto& request : requestsTo(path))
            if (!request.body.empty()) out.push_back(Json::parse(request.body));
        return out;
    }
    // Waits until the snack host shows `text` (it may queue earlier ones).
    bool snackShows(const QString& text) {
        return spinUntil([&] {
            if (snacks->currentText() == text) return true;
            if (snacks->isShowing()) snacks->dismissCurrent();
            return false;
        });
    }
};

}  // namespace nas::test
