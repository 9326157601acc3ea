#pragma once

#include "features/music/shell/common/one_shot_timer.h"
#include "features/music/shell/compat/api_controller.h"
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_session.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_core/i18n.h"
#include "support/page_fixture.h"
#include "testserver/data/music_compat_library.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <functional>
#include <mutex>

namespace nas::test {

// A one-shot timer fired by the test instead of waiting for its delay.
class HandTimer final : public music::OneShotTimer {
public:
    explicit HandTimer(std::function<void()>& slot) : _slot(slot) {}
    void start(int, std::function<void()> fire) override { _slot = std::move(fire); }
    void stop() override { _slot = nullptr; }
    bool isActive() const override { return bool(_slot); }

private:
    std::function<void()>& _slot;
};

// A signed-in session that the music area reads, over the stand-in's music library, and a fresh folder.
class MusicServerTest : public SignedInPageTest {
protected:
    QTemporaryDir folder;

    void SetUp() override {
        SignedInPageTest::SetUp();
        // The area's pages are read in Chinese, the interface's first language; the switch to English is tried
        // where the language changes.
        runTask(I18n::instance().load(QStringLiteral("zh-CN")));
        music::setMusicSession(session.get());
        music::CacheManager::instance().clear();
    }
    void TearDown() override {
        music::setMusicSession(nullptr);
        music::CacheManager::instance().clear();
        SignedInPageTest::TearDown();
    }

    // Runs `f` on the stand-in's music library with the server's lock held.
    template <class F>
    auto withLibrary(F f) {
        std::lock_guard lock(server.state().mutex);
        return f(server.state().slot<testserver::MusicCompatLibrary>());
    }
    // The bytes the stand-in serves for the song at `index` of its library.
    QByteArray audioOf(int index) {
        return withLibrary([&](auto& lib) { return QByteArray::fromStdString(lib.audioOf(lib.tracks[std::size_t(index)])); });
    }
    QString pathOf(int index) {
        return withLibrary([&](auto& lib) { return QString::fromStdString(lib.tracks[std::size_t(index)].fullPath()); });
    }
    QString hashOf(int index) { return QString::fromStdString(testserver::MusicCompatLibrary::hashOf(pathOf(index).toStdString())); }
    QString streamUrl(int index) { return music::ApiController::instance().getRawFileUrl(pathOf(index)); }

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Requests whose target contains `part`.
    std::vector<testserver::RecordedRequest> requestsTo(const std::string& part) {
        std::vector<testserver::RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.target.find(part) != std::string::npos) out.push_back(r);
        return out;
    }
};

// The same over a shown music window, for the actions that answer with toasts and dialogs.
class MusicWindowTest : public MusicServerTest {
protected:
    std::unique_ptr<QWidget> window;

    virtual ui::NasBrightness brightness() const { return ui::NasBrightness::light; }

    void SetUp() override {
        MusicServerTest::SetUp();
        window = hostPage(new QWidget, brightness(), QSize(900, 640));
        music::setMusicHostWindow(window.get());
    }
    void TearDown() override {
        music::setMusicHostWindow(nullptr);
        window.reset();
        MusicServerTest::TearDown();
    }
    // The dialog of that name once it shows, or null.
    QDialog* shownDialog(const QString& name) {
        QDialog* found = nullptr;
        spinUntil([&] {
            found = window->findChild<QDialog*>(name);
            return found && found->isVisible();
        });
        return found;
    }
    static QString toastText() {
        QWidget* toast = music::ToastUtil::current();
        auto* label = toast ? toast->findChild<QLabel*>(QStringLiteral("musicToastText")) : nullptr;
        return label ? label->text() : QString();
    }
};

}  // namespace nas::test
