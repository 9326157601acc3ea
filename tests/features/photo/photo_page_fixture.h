#pragma once

// Photo pages against the stand-in server: a signed-in session, an image loader bound to it, a themed window
// with a snack host, and helpers to reach the server's photo library and what it was asked.

#include "features/photo/shared/photo_context.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/page_fixture.h"
#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_route_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <string>

namespace nas::test {
inline namespace photo_fixture {

using namespace std::chrono_literals;

class PhotoPageTest : public SignedInPageTest {
protected:
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;

    PhotoContext context() { return PhotoContext(*session, &images); }

    void TearDown() override {
        closeDialogs();
        window.reset();
        spinFor(50ms);
        SignedInPageTest::TearDown();
    }

    // Shows `page` in a themed window with a snack host.
    template <class Page>
    Page* host(Page* page, QSize size = QSize(1200, 800), ui::NasBrightness brightness = ui::NasBrightness::light) {
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
        return page;
    }

    // Runs `edit` on the stand-in's photo library (and the photo routes' state) under the server's lock.
    template <class F>
    auto library(F edit) {
        std::lock_guard lock(server.state().mutex);
        return edit(server.state().slot<testserver::PhotoLibrary>());
    }
    template <class F>
    auto photoState(F edit) {
        std::lock_guard lock(server.state().mutex);
        return edit(server.state().slot<testserver::photo::PhotoState>());
    }

    // Whether `target` is a request to `path`: the same path with any query, or, when `path` has a query
    // itself, any target that starts with it ("/photo/scan" is not "/photo/scan-policy").
    static bool targets(const std::string& target, const std::string& path) {
        if (target.rfind(path, 0) != 0) return false;
        return target.size() == path.size() || target[path.size()] == '?' || path.find('?') != std::string::npos;
    }
    int requestsTo(const std::string& path) { return int(requestsMatching(path).size()); }
    std::vector<testserver::RecordedRequest> requestsMatching(const std::string& path) {
        std::vector<testserver::RecordedRequest> out;
        for (const auto& r : server.requests())
            if (targets(r.target, path)) out.push_back(r);
        return out;
    }
    // The body of the last request to `path` that carried one.
    Json lastBody(const std::string& path) {
        const auto all = requestsMatching(path);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!it->body.empty()) return Json::parse(it->body);
        return Json();
    }

    void click(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
        spinFor(20ms);
    }
    ui::NasSnackHost* snackHost() { return ui::NasSnackHost::of(window.get()->findChild<QWidget*>()); }
    QString snack() {
        ui::NasSnackHost* host = snackHost();
        return host ? host->currentText() : QString();
    }
    // Waits for a snack with this text (one may be queued behind another).
    bool waitSnack(const QString& text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return spinUntil([&] { return snack() == text; }, limit);
    }
    ui::NasConfirmDialog* confirmDialog() {
        for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
            if (d->isVisible()) return d;
        return nullptr;
    }
    template <class D = QDialog>
    D* openDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    // Saves the window, with `dialog` drawn over it where it lies, as "<test program dir>/screenshots/<name>.png".
    void saveWithDialog(QDialog* dialog, const QString& name) {
        spinFor(150ms);
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
        painter.end();
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }
    void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        spinFor(20ms);
    }
};

}  // namespace photo_fixture
}  // namespace nas::test
