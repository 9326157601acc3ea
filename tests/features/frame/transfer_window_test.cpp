// The transfers page in the window that start-up makes, over the program's own transfer manager: an upload whose
// connection breaks stays on the page as a failed row with its reason and Retry, and a picked file whose name the
// folder holds is asked about in that window before anything is written over.
#include "core/platform/native_dialogs.h"
#include "features/transfer/transfer_manager.h"
#include "features/transfer/transfer_page.h"
#include "nas_core/counted_text.h"
#include "nas_ui/feedback/nas_snack.h"
#include "startup_fixture.h"
#include "testserver/file_tree.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class TransferWindowTest : public AppWindowFixture {
protected:
    QTemporaryDir folder;
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();
    TransferPage* page = nullptr;

    void SetUp() override {
        AppWindowFixture::SetUp();
        setNativeDialogs(dialogs);
    }
    void TearDown() override {
        spinUntil([] { return TransferManager::instance().activeUploads() == 0; }, 20s);
        setNativeDialogs(nullptr);
        AppWindowFixture::TearDown();
    }

    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    QString localFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    std::optional<std::string> serverFile(const std::string& path) {
        std::scoped_lock lock(server.state().mutex);
        const testserver::FileNode* node = tree().find(path);
        return node && !node->dir ? std::optional<std::string>(node->data) : std::nullopt;
    }

    void openTransfers() {
        // The program's manager uploads over the process's own session, as in the program: signed in as the same user.
        ApiSession::instance().configure(server.baseUrl());
        runTask(ApiSession::instance().login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
        AppShell* shell = startSignedIn(true);
        ASSERT_TRUE(shell);
        shell->open(QStringLiteral("transfer"));
        page = qobject_cast<TransferPage*>(shell->pageFor(QStringLiteral("transfer")));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->window(), root.get());
        page->destinationField()->setText(QStringLiteral("/home/ann/up"));
    }
    QWidget* rowNamed(const QString& name) const {
        for (QWidget* row : page->findChildren<QWidget*>())
            if (row->objectName().startsWith(QStringLiteral("transferRow:")) && row->isVisible())
                if (auto* title = row->findChild<QLabel*>("transferTitle"); title && title->text() == name) return row;
        return nullptr;
    }
    static QString lineOf(const QWidget* row) {
        auto* line = row ? row->findChild<QLabel*>("transferLine") : nullptr;
        return line ? line->text() : QString();
    }
    QString statsLine() const { return page->findChild<QLabel*>("transferStats")->text(); }
    static void press(QAbstractButton* button) {
        ASSERT_TRUE(button);
        button->click();
    }
};

TEST_F(TransferWindowTest, ABrokenUploadStaysAFailedRowThatRetryFinishes) {
    ASSERT_TRUE(folder.isValid());
    {
        std::scoped_lock lock(server.state().mutex);
        tree().mkdirs("/home/ann/up");
        tree().chunkSize = 4;
    }
    openTransfers();
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .dropConnection = true});
    dialogs->fileAnswers.push_back({localFile(QStringLiteral("far.bin"), QByteArray(24, 'f'))});
    runTask(page->pickFiles());

    const QString failedLine = tr("transfer.failed", {{"error", ""}});
    ASSERT_TRUE(spinUntil([&] { return lineOf(rowNamed(QStringLiteral("far.bin"))).startsWith(failedLine); }, 20s))
        << lineOf(rowNamed(QStringLiteral("far.bin"))).toStdString();
    EXPECT_GT(lineOf(rowNamed(QStringLiteral("far.bin"))).size(), failedLine.size()) << "the reason is told";
    EXPECT_TRUE(spinUntil([&] { return statsLine() == tr("transfer.statsLine", {{"active", "0"}, {"done", "0"}, {"failed", "1"}}); }))
        << statsLine().toStdString();
    // The row stays across the polls of the server's list, which still has the session open.
    spinFor(2s);
    QWidget* failed = rowNamed(QStringLiteral("far.bin"));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(lineOf(failed).startsWith(failedLine));
    EXPECT_FALSE(failed->findChild<QAbstractButton*>("transferPause"));
    server.clearKnobs();  // the connection is back

    press(failed->findChild<QAbstractButton*>("transferRetry"));
    ASSERT_TRUE(spinUntil([&] { return lineOf(rowNamed(QStringLiteral("far.bin"))) == tr("transfer.done"); }, 20s))
        << lineOf(rowNamed(QStringLiteral("far.bin"))).toStdString();
    EXPECT_EQ(serverFile("/home/ann/up/far.bin"), std::string(24, 'f'));
}

TEST_F(TransferWindowTest, ATakenNameIsAskedAboutAndReplacedOnlyWhenChosen) {
    ASSERT_TRUE(folder.isValid());
    {
        std::scoped_lock lock(server.state().mutex);
        tree().writeFile("/home/ann/up/same.txt", "ours!", 0);  // the size of the picked file, other bytes
    }
    openTransfers();
    const QString mine = localFile(QStringLiteral("same.txt"), "mine!");

    struct Step {
        const char* button;
        const char* serverHolds;
        int added;
    } steps[] = {{"transferConflictSkip", "ours!", 0}, {"transferConflictReplace", "mine!", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        dialogs->fileAnswers.push_back({mine});
        page->findChild<QAbstractButton*>("transferAdd")->click();
        QWidget* question = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            question = nullptr;
            for (QWidget* d : root->findChildren<QWidget*>("transferConflictDialog"))
                if (d->isVisible()) question = d;
            return question != nullptr;
        }, 10s));
        EXPECT_EQ(question->parentWidget(), root.get());
        EXPECT_TRUE(question->findChild<QLabel*>("transferConflictText")->text().contains(QStringLiteral("same.txt")));
        const QPointer<QWidget> asked(question);
        // The pick ends by telling how many files it queued: that word, not a pause, says the choice has been acted
        // on; an upload it started runs on after it.
        ui::NasSnackHost* snacks = ui::NasSnackHost::of(page);
        ASSERT_TRUE(snacks);
        while (snacks->isShowing()) snacks->dismissCurrent();
        const QString added = countedText(QStringLiteral("transfer.added"), step.added);
        press(question->findChild<QAbstractButton*>(QString::fromLatin1(step.button)));
        ASSERT_TRUE(spinUntil([&] {
            return snacks->currentText() == added && TransferManager::instance().activeUploads() == 0 && (!asked || !asked->isVisible());
        }, 20s)) << snacks->currentText().toStdString();
        EXPECT_EQ(serverFile("/home/ann/up/same.txt"), std::string(step.serverHolds));
    }
}

}  // namespace
}  // namespace nas::frame_test
