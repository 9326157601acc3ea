/*
 * Checks the functions behind the transfer list without a page or a server: byte texts, the
 * buckets and actions of a state, progress and state lines, session ids, and the merging of listed
 * sessions with this client's own uploads. Sessions and tasks are built by hand and passed in, so
 * each expectation follows from the numbers beside it. The tests that compare whole sentences load
 * the English texts first and reset them afterwards, because the translations are shared by the
 * process.
 */
#include "features/transfer/transfer_identity.h"
#include "features/transfer/transfer_list_view.h"
#include "features/transfer/transfer_rows.h"
#include "nas_core/api/models/transfer.h"
#include "nas_core/i18n.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(TransferRows, ByteTexts) {
    // Units step by 1024 and negative counts read as zero. 2048000 bytes are 2000 KB, or 1.95 MB,
    // shown as "2.0 MB", while 150 KB goes without a decimal. TB is the largest unit, so 5 *
    // 1024^5 bytes stay "5120 TB".
    const std::vector<std::pair<qint64, const char*>> cases{
        {-5, "0 B"}, {0, "0 B"}, {1, "1 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"},
        {150 * 1024, "150 KB"}, {2048000, "2.0 MB"}, {1048576, "1.0 MB"},
        {5 * 1024LL * 1024 * 1024 * 1024 * 1024, "5120 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatTransferBytes(bytes), QString::fromLatin1(text)) << bytes;
}

// The three narrow buckets never overlap, and a paused transfer counts as active. An unknown state
// such as "odd" is in none of them but still shows under all, so no session disappears from the
// list.
TEST(TransferRows, BucketsByState) {
    struct Case {
        const char* state;
        bool active, done, failed;
    };
    const std::vector<Case> cases{
        {"active", true, false, false}, {"pending", true, false, false}, {"paused", true, false, false},
        {"done", false, true, false},   {"failed", false, false, true},  {"canceled", false, false, true},
        {"odd", false, false, false},
    };
    for (const Case& c : cases) {
        const QString state = QString::fromLatin1(c.state);
        EXPECT_TRUE(inTransferBucket(TransferBucket::all, state)) << c.state;
        EXPECT_EQ(inTransferBucket(TransferBucket::active, state), c.active) << c.state;
        EXPECT_EQ(inTransferBucket(TransferBucket::done, state), c.done) << c.state;
        EXPECT_EQ(inTransferBucket(TransferBucket::failed, state), c.failed) << c.state;
    }
}

TEST(TransferRows, ActionsNeedALocalUploadForPauseAndRetry) {
    struct Case {
        const char* state;
        bool local;
        TransferRowActions actions;
    };
    // Flags a case does not name keep their default. Resume and cancel work for anyone's session;
    // a failed one offers nothing without the local upload, and a canceled one offers nothing even
    // with it.
    const std::vector<Case> cases{
        {"active", true, {.pause = true, .cancel = true}},
        {"pending", false, {.cancel = true}},
        {"paused", false, {.resume = true, .cancel = true}},
        {"failed", true, {.retry = true}},
        {"failed", false, {}},
        {"done", true, {}},
        {"canceled", true, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(transferRowActions(QString::fromLatin1(c.state), c.local), c.actions) << c.state << c.local;
}

class TransferTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader has to be in place before load(), which reads the texts through it.
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    // The instance outlives the test, so its texts are cleared for the tests that follow.
    void TearDown() override { I18n::instance().reset(); }

    // Leaves ownerName and device unset, so a test sees the fallbacks until it fills them in.
    static TransferSession session(qint64 size, qint64 transferred, QString state = QStringLiteral("active")) {
        return TransferSession{.id = QStringLiteral("s"), .owner = QStringLiteral("u1"), .direction = QStringLiteral("upload"),
                               .size = size, .transferred = transferred, .state = std::move(state)};
    }
};

TEST_F(TransferTexts, ProgressClampsAndHasNoFractionWithoutASize) {
    // A size of zero gives no value at all, not 0.0, so the caller can tell "unknown" from "not
    // started".
    EXPECT_FALSE(transferFraction(session(0, 5)));
    EXPECT_EQ(transferFraction(session(10, 25)), 1.0);
    EXPECT_EQ(transferFraction(session(10, -3)), 0.0);
    EXPECT_EQ(transferProgressLine(session(0, 0)), QStringLiteral("Uploading 0% · 0 B / 0 B"));
    // Only the percentage is clamped: 4096 of 2048 bytes reads 100%, yet the byte counts stay as
    // reported.
    EXPECT_EQ(transferProgressLine(session(2048, 4096)), QStringLiteral("Uploading 100% · 4.0 KB / 2.0 KB"));
    // 0.29 * 100 falls just under 29 in floating point, so the percentage has to be rounded;
    // cutting it off would show 28%.
    EXPECT_EQ(transferProgressLine(session(100, 29, QStringLiteral("paused"))), QStringLiteral("Paused 29% · 29 B / 100 B"));
    TransferSession down = session(4, 1);
    down.direction = QStringLiteral("download");
    EXPECT_EQ(transferProgressLine(down), QStringLiteral("Downloading 25% · 1 B / 4 B"));
}

TEST_F(TransferTexts, OwnerAndStateLines) {
    TransferSession s = session(1, 0, QStringLiteral("failed"));
    // Without a name the owner's id stands in, and without a device there is no separator.
    EXPECT_EQ(transferOwnerLabel(s, QStringLiteral("ann")), QStringLiteral("u1"));
    s.ownerName = QStringLiteral("ann");
    s.device = QStringLiteral("pc-7");
    EXPECT_EQ(transferOwnerLabel(s, QStringLiteral("ann")), QStringLiteral("Me · pc-7"));
    EXPECT_EQ(transferOwnerLabel(s, QStringLiteral("bob")), QStringLiteral("ann · pc-7"));
    // With no user name to compare with, nobody is "Me" and the owner is named.
    EXPECT_EQ(transferOwnerLabel(s, std::nullopt), QStringLiteral("ann · pc-7"));

    EXPECT_EQ(transferStateLine(s), QStringLiteral("Failed: "));
    s.error = QStringLiteral("disk full");
    // The server's reason is its words after the client's sentence; a reason this client worded stays as it is.
    EXPECT_EQ(transferStateLine(s), QStringLiteral("Failed: The server did not do what was asked. The server said: disk full"));
    s.error = QStringLiteral("The server refused the request (HTTP 409). The server said: the name is taken");
    EXPECT_EQ(transferStateLine(s), "Failed: " + *s.error);
    // s.error is still set here and must not show in any state but failed. A state the client does
    // not know reads as "Queued".
    for (const auto& [state, line] : std::vector<std::pair<const char*, const char*>>{
             {"done", "Done"}, {"canceled", "Canceled"}, {"paused", "Paused"}, {"pending", "Queued"}, {"odd", "Queued"}}) {
        s.state = QString::fromLatin1(state);
        EXPECT_EQ(transferStateLine(s), QString::fromLatin1(line)) << state;
    }
}

TEST(TransferIdentity, SessionIdsAndDevice) {
    // The tail is the last five digits of the microsecond count, padded with zeros: ...123456 ends
    // in 23456 and ...000007 in 00007.
    EXPECT_EQ(transferSessionIdAt(1700000000123456), QStringLiteral("tf_1700000000123456_23456"));
    EXPECT_EQ(transferSessionIdAt(1700000000000007), QStringLiteral("tf_1700000000000007_00007"));
    // Ids made back to back never repeat, even within one microsecond.
    QStringList ids;
    for (int i = 0; i < 50; ++i) ids.append(newTransferSessionId());
    // removeDuplicates() returns how many entries it dropped, so zero means all 50 ids differ.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    const QString device = detectTransferDeviceName();
    EXPECT_FALSE(device.isEmpty());
    EXPECT_EQ(device, device.trimmed());
}


// What this client knows of its own uploads wins over a session list that cannot know it: a failure the server
// never heard of, a pause, the bytes sent. Its uploads the server does not list still have rows while they need the
// user; finished ones are the server's to list.
TEST_F(TransferTexts, OwnUploadsShowAsThisClientKnowsThem) {
    // Makes the key and task pair as the manager would hold it. The file name is the last part of
    // the key, so "draft:/home/ann/x.bin" is /tmp/x.bin locally and goes to /home/ann/x.bin.
    const auto own = [](QString key, std::function<void(LocalUploadTask&)> change) {
        auto task = std::make_shared<LocalUploadTask>(LocalUploadTask{.file = PickedFile(QStringLiteral("/tmp/") + key.section(u'/', -1)),
                                                                      .remoteDir = QStringLiteral("/home/ann"), .size = 100, .transferred = 29});
        change(*task);
        return std::pair<QString, std::shared_ptr<LocalUploadTask>>(std::move(key), std::move(task));
    };
    TransferSession done = session(50, 50, QStringLiteral("done"));
    done.id = QStringLiteral("t");
    // The server says 12 bytes for "s" while the tasks say 29, so the number in a line shows whose
    // count was used.
    const std::vector<TransferSession> listed{session(100, 12, QStringLiteral("active")), done};
    struct Case {
        const char* name;
        std::pair<QString, std::shared_ptr<LocalUploadTask>> task;
        const char* state;       // of the first row
        const char* line;        // its progress or state line
        qint64 active, failed;   // the totals
        size_t rows;
    };
    // The manager keeps a failure worded.
    const auto fail = [](LocalUploadTask& t) { t.error = QStringLiteral("The server did not answer in time."); };
    // Key "s" matches the listed session and changes its row, so there are two rows; a "draft:"
    // key matches none and adds a third in front. The finished task "gone" adds nothing, and the
    // server's 12% stays.
    const Case cases[] = {
        {"failed here, active on the server", own(QStringLiteral("s"), fail), "failed", "Failed: The server did not answer in time.", 0, 1, 2},
        {"paused here", own(QStringLiteral("s"), [](LocalUploadTask& t) { t.paused = true; }), "paused", "Paused 29% · 29 B / 100 B", 0, 0, 2},
        {"running here", own(QStringLiteral("s"), [](LocalUploadTask& t) { t.running = true; }), "active", "Uploading 29% · 29 B / 100 B", 1, 0, 2},
        {"failed before its session", own(QStringLiteral("draft:/home/ann/x.bin"), fail), "failed", "Failed: The server did not answer in time.", 1, 1, 3},
        {"queued", own(QStringLiteral("draft:/home/ann/x.bin"), [](LocalUploadTask&) {}), "pending", "Uploading 29% · 29 B / 100 B", 2, 0, 3},
        {"done and not listed", own(QStringLiteral("gone"), [](LocalUploadTask& t) { t.completed = true; }), "active", "Uploading 12% · 12 B / 100 B", 1, 0, 2},
    };
    // Agrees with the listed sessions: one active, one done. The totals move from here by what the
    // rows say differently: a failure here takes "s" from active to failed, a pause only takes it
    // out of active, and a queued draft makes active 2.
    const TransferStats server{.active = 1, .done = 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TransferListEntry> rows = transferListOf(listed, {c.task}, QStringLiteral("ann"));
        ASSERT_EQ(rows.size(), c.rows);
        const TransferSession& first = rows.front().session;
        EXPECT_EQ(first.state, QString::fromLatin1(c.state));
        // Picks the line by state: open transfers show progress, ended ones how they ended.
        const QString line = isOpenTransferState(first.state) ? transferProgressLine(first) : transferStateLine(first);
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        // Three rows occur only in the two draft cases, where the first row is built from the task
        // alone and uses its key as the id.
        if (c.rows == 3) {
            EXPECT_TRUE(rows.front().local);
            EXPECT_EQ(first.id, c.task.first);
            EXPECT_EQ(first.path, QStringLiteral("/home/ann/x.bin"));
            // Only the part before the separator is compared, so the check holds whatever device
            // name may follow.
            EXPECT_EQ(transferOwnerLabel(first, QStringLiteral("ann")).section(QStringLiteral(" · "), 0, 0), QStringLiteral("Me"));
        }
        const TransferStats totals = transferTotalsOf(server, listed, rows);
        EXPECT_EQ(totals.active, c.active);
        EXPECT_EQ(totals.failed, c.failed);
        // No case changes this, not even the upload finished here, since finished ones are counted
        // by the server.
        EXPECT_EQ(totals.done, 1);
    }
}

}  // namespace
}  // namespace nas
