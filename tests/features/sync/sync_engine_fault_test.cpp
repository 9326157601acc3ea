// The engine against a hostile or broken server and racing local changes. Each case lays out a fault; afterwards
// the same rules must hold for all: nothing outside the task folder changed, no temporary download file is left,
// the server holds the old or the new content of an uploaded file and never a mix, and (where the case says so)
// the task folder is exactly as before.
#include "features/sync/sync_failure_text.h"
#include "sync_engine_fixture.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <limits>
#include <map>

namespace nas {
namespace {

using test::spinUntil;

// A digest of a folder: every entry's relative path, kind, and a file's content or a link's target. Links are
// recorded, never followed.
QByteArray treeHash(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) entries << it.next().mid(root.size());
    entries.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& rel : entries) {
        const QFileInfo info(root + rel);
        hash.addData(rel.toUtf8());
        if (info.isSymLink()) {
            hash.addData("-> " + info.symLinkTarget().toUtf8());
        } else if (info.isFile()) {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            hash.addData(file.readAll());
        }
    }
    return hash.result().toHex();
}

QStringList temporaryFiles(const QString& root) {
    QStringList found;
    QDirIterator it(root, {QStringLiteral("*") + kSyncTempSuffix}, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

class SyncEngineFaults;

struct FaultCase {
    const char* name;
    // Lays out files, scripts the server and returns the task to run.
    std::function<SyncTask(SyncEngineFaults&)> arrange;
    // Runs it, interfering as the fault needs.
    std::function<SyncRunResult(SyncEngineFaults&, const SyncTask&)> act;
    // What this fault must leave besides the common rules.
    std::function<void(SyncEngineFaults&, const SyncRunResult&)> check;
    bool folderUnchanged = false;
};

class SyncEngineFaults : public test::SyncEngineTest, public ::testing::WithParamInterface<FaultCase> {
public:
    test::LocalTree outside;
    // Uploaded files and the contents the server may hold for each afterwards (besides nothing).
    std::map<std::string, std::vector<std::string>> versions;

    void knob(testserver::RouteKnob k) { server.addKnob(std::move(k)); }
    void clearRequests() { server.clearRequests(); }
    void clearKnobs() { server.clearKnobs(); }
    bool requested(const std::string& prefix) { return !requestsTo(prefix).empty(); }

    // Starts the run, does `meanwhile` once a request to `prefix` went out, and waits for the end.
    SyncRunResult runInterrupted(const SyncTask& task, const std::string& prefix, const std::function<void()>& meanwhile) {
        auto running = engine->run(task);
        EXPECT_TRUE(spinUntil([&] { return requested(prefix); }));
        meanwhile();
        return test::runTask(std::move(running), std::chrono::seconds(30));
    }
};

using test::numberedFiles;

Json actionWithout(const char* kind) { return Json{{"kind", kind}, {"size", 5}, {"remoteSize", 5}}; }

const std::string kDoc = "0123456789ABCDEFGHIJ";
const std::string kDocEdited = "NEW!0123456789ABCDEFGHIJ";

// The held chunks of doc.txt on the server.
std::map<std::int64_t, std::string>& heldChunks(SyncEngineFaults& f) { return f.tree().chunks[std::string(test::SyncEngineTest::kRemoteDir) + "/doc.txt"]; }

// doc.txt in chunks of 4, uploaded by the plan; the server may hold `allowed` of it afterwards.
SyncTask arrangeDoc(SyncEngineFaults& f, const std::string& content, std::vector<std::string> allowed) {
    f.tree().chunkSize = 4;
    f.local.write("doc.txt", QByteArray::fromStdString(content), 1650000000000);
    f.versions["doc.txt"] = std::move(allowed);
    f.scriptPlan(Json::array({SyncEngineFaults::action("upload", "doc.txt", qint64(content.size()))}));
    f.knob({.pathRegex = "/api/v1/files/chunk", .latencyMs = 100});
    return f.makeTask();
}

// The check of a case whose one upload must end stored whole as `content`.
std::function<void(SyncEngineFaults&, const SyncRunResult&)> uploadedAs(std::string path, std::string content) {
    return [path, content](SyncEngineFaults& f, const SyncRunResult& result) {
        EXPECT_EQ(result.up, 1) << result.errors.join("\n").toStdString();
        EXPECT_EQ(f.remote(path), content);
    };
}

// The check of a case whose plan is held back: nothing deleted on either side, the server's `rel` still as `content`.
std::function<void(SyncEngineFaults&, const SyncRunResult&)> heldBack(SyncMassDeletion expected, std::string rel, std::string content) {
    return [expected, rel, content](SyncEngineFaults& f, const SyncRunResult& result) {
        EXPECT_EQ(result.massDeletion, expected);
        EXPECT_EQ(result.del, 0);
        EXPECT_TRUE(f.requestsTo("/api/v1/sync/deleteRemote").empty());
        EXPECT_EQ(f.remote(rel), content);
    };
}

// A remote deletion whose answer confirms nothing.
FaultCase deleteAnswerCase(const char* name, const char* body) {
    return {name,
            [body](SyncEngineFaults& f) {
                f.local.write("a.txt", "x");
                f.seedRemote("gone.txt", "g");
                f.scriptPlan(Json::array({SyncEngineFaults::action("deleteRemote", "gone.txt")}));
                f.knob({.pathRegex = "/api/v1/sync/deleteRemote", .method = "POST", .status = 200, .body = body});
                return f.makeTask();
            },
            [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
            [](SyncEngineFaults& f, const SyncRunResult& result) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.del, 0);
                ASSERT_EQ(result.errors.size(), 1);
                EXPECT_TRUE(result.errors[0].startsWith("deleteRemote: ")) << result.errors[0].toStdString();
                EXPECT_EQ(f.lastReport()["status"], "failed");
                // The task card words the stored reason.
                const QString shown = syncErrorLinesText(QString::fromStdString(f.lastReport()["error"].get<std::string>()));
                EXPECT_FALSE(shown.contains("sync_")) << shown.toStdString();
            },
            true};
}

// A planned 20-byte download of doc.txt answered 200 with `body`: the local file is kept, the download failed.
FaultCase wrongSizeDownloadCase(const char* name, std::string body, std::string contentType) {
    return {name,
            [body, contentType](SyncEngineFaults& f) {
                f.local.write("doc.txt", "the local version", 1650000000000);
                f.seedRemote("doc.txt", kDoc, 1700000000000);
                f.scriptPlan(Json::array({SyncEngineFaults::action("download", "doc.txt", qint64(kDoc.size()), 1700000000000)}));
                f.knob({.pathRegex = "/api/v1/files/download", .status = 200, .body = body, .contentType = contentType});
                return f.makeTask();
            },
            [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
            [](SyncEngineFaults&, const SyncRunResult& result) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.down, 0);
                ASSERT_EQ(result.errors.size(), 1);
                EXPECT_TRUE(result.errors[0].startsWith("doc.txt: ")) << result.errors[0].toStdString();
            },
            true};
}

// pet.txt synced as "cat", then edited here to "dog" with its time kept or moved by `shiftMs`: the server's plan,
// which compares sizes and times only, sees nothing; the edit is sent all the same.
FaultCase sameSizeEditCase(const char* name, qint64 shiftMs) {
    return {name,
            [](SyncEngineFaults& f) {
                f.local.write("pet.txt", "cat", 1650000000000);
                f.versions["pet.txt"] = {"cat", "dog"};
                return f.makeTask();
            },
            [shiftMs](SyncEngineFaults& f, const SyncTask& task) {
                const SyncRunResult first = f.run(task);
                EXPECT_EQ(first.up, 1) << first.errors.join("\n").toStdString();
                f.local.write("pet.txt", "dog", 1650000000000 + shiftMs);
                return f.run(task);
            },
            uploadedAs("pet.txt", "dog")};
}

// notes.txt synced, then edited here while another device deleted the server copy. Without the user's answer the
// file is kept and named; with it, the file is uploaded again or deleted (to the trash). A server that sees the delete
// and not the edit plans a local delete; one that sees both (the stand-in's own planner) plans a conflict.
FaultCase editMeetsServerDeleteCase(const char* name, std::optional<SyncEditedChoice> choice, bool serverSeesTheEdit = false) {
    return {name,
            [](SyncEngineFaults& f) {
                f.local.write("notes.txt", "first draft", 1650000000000);
                f.local.write("other.txt", "unrelated", 1650000000000);
                return f.makeTask();
            },
            [choice, serverSeesTheEdit](SyncEngineFaults& f, const SyncTask& task) {
                EXPECT_TRUE(f.run(task).ok);
                f.tree().remove(std::string(test::SyncEngineTest::kRemoteDir) + "/notes.txt");
                f.local.write("notes.txt", "second draft, edited", 1650000100000);
                if (!serverSeesTheEdit) f.scriptPlan(Json::array({SyncEngineFaults::action("deleteLocal", "notes.txt")}));
                const SyncRunResult asked = f.run(task);
                f.clearKnobs();
                EXPECT_EQ(asked.editedButDeletedOnServer, QStringList{"notes.txt"});
                EXPECT_EQ(asked.del, 0);
                EXPECT_EQ(f.local.read("notes.txt"), "second draft, edited");
                if (!choice) return asked;
                return f.run(task, {.editedChoices = {{"notes.txt", *choice}}});
            },
            [choice](SyncEngineFaults& f, const SyncRunResult& result) {
                EXPECT_TRUE(result.ok) << result.errors.join("\n").toStdString();
                if (!choice) {
                    EXPECT_EQ(f.lastReport()["status"], "partial");
                    EXPECT_FALSE(f.remote("notes.txt"));
                } else if (*choice == SyncEditedChoice::KeepAndUpload) {
                    EXPECT_EQ(f.local.read("notes.txt"), "second draft, edited");
                    EXPECT_EQ(f.remote("notes.txt"), "second draft, edited");
                } else {
                    EXPECT_FALSE(f.local.exists("notes.txt"));
                    EXPECT_EQ(SyncEngineFaults::takeFromTrash(f.local.path("notes.txt")), 1);
                    EXPECT_FALSE(f.remote("notes.txt"));
                }
                EXPECT_TRUE(result.editedButDeletedOnServer.isEmpty() || !choice);
                EXPECT_EQ(f.local.read("other.txt"), "unrelated");
            }};
}

// `deleted` of `synced` files deleted here while `added` new ones are uploaded: the plan is held, the server losing
// `deleted` of its `synced` files.
FaultCase deletesHiddenByUploadsCase(const char* name, int synced, int deleted, int added) {
    return {name,
            [=](SyncEngineFaults& f) {
                Json actions = Json::array();
                for (int i = 0; i < synced; ++i) f.seedRemote("s" + std::to_string(i) + ".txt", "synced");
                for (int i = deleted; i < synced; ++i) f.local.write(QString("s%1.txt").arg(i), "synced");
                for (int i = 0; i < deleted; ++i) actions.push_back(SyncEngineFaults::action("deleteRemote", "s" + std::to_string(i) + ".txt"));
                for (int i = 0; i < added; ++i) {
                    f.local.write(QString("n%1.txt").arg(i), "new");
                    Json upload = SyncEngineFaults::action("upload", "n" + std::to_string(i) + ".txt", 3);
                    upload["remoteSize"] = 0;  // new here: no server copy
                    actions.push_back(upload);
                }
                f.scriptPlan(actions);
                return f.makeTask();
            },
            [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
            heldBack(SyncMassDeletion{.local = {{}, synced - deleted + added}, .remote = {numberedFiles("s", 0, deleted), synced}}, "s0.txt", "synced"),
            true};
}

// An upload whose merge answer does not say the file was stored whole at its path: the run fails with what the
// server said; the server keeps what it had.
FaultCase mergeAnswerCase(const char* name, std::string body, const char* stored) {
    return {name,
            [body](SyncEngineFaults& f) {
                const std::string path = std::string(test::SyncEngineTest::kRemoteDir) + "/doc.txt";
                std::string answer = body;
                if (const auto at = answer.find("{path}"); at != std::string::npos) answer.replace(at, 6, path);
                f.seedRemote("doc.txt", "the server's own copy");
                const SyncTask task = arrangeDoc(f, kDoc, {"the server's own copy"});
                f.knob({.pathRegex = "/api/v1/files/merge", .method = "POST", .status = 200, .body = answer});
                return task;
            },
            [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
            [stored](SyncEngineFaults& f, const SyncRunResult& result) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.up, 0);
                EXPECT_EQ(result.errors, QStringList{QStringLiteral("doc.txt: ") + QString::fromUtf8(stored)});
                EXPECT_EQ(f.lastReport()["status"], "failed");
            }};
}

const FaultCase kFaults[] = {
    {"FolderSwappedForALinkDuringADownload",
     [](SyncEngineFaults& f) {
         f.outside.write("mine.txt", "outside the task folder");
         f.local.write("sub/keep.txt", "k");
         f.seedRemote("sub/new.txt", std::string(4096, 'n'));
         f.scriptPlan(Json::array({SyncEngineFaults::action("download", "sub/new.txt", 4096)}));
         f.knob({.pathRegex = "/api/v1/files/download", .latencyMs = 600});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         return f.runInterrupted(task, "/api/v1/files/download", [&] {
             ASSERT_TRUE(QDir().rename(f.local.path("sub"), f.local.path("sub-moved")));
             ASSERT_TRUE(QFile::link(f.outside.root(), f.local.path("sub")));
         });
     },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.down, 0);
         ASSERT_EQ(result.errors.size(), 1);
         EXPECT_TRUE(result.errors[0].startsWith("sub/new.txt: ")) << result.errors[0].toStdString();
         EXPECT_FALSE(f.outside.exists("new.txt"));
         EXPECT_FALSE(f.local.exists("sub-moved/new.txt"));
     }},

    {"SameSizeEditThatRestoresTheTimeDuringAnUpload",
     [](SyncEngineFaults& f) {
         f.tree().chunkSize = 4;
         f.local.write("doc.txt", "0123456789ABCDEFGHIJ", 1650000000000);
         f.versions["doc.txt"] = {"0123456789ABCDEFGHIJ", "ZYXWVUTSRQPONMLKJIHG"};
         f.scriptPlan(Json::array({SyncEngineFaults::action("upload", "doc.txt", 20)}));
         f.knob({.pathRegex = "/api/v1/files/chunk", .latencyMs = 150});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         return f.runInterrupted(task, "/api/v1/files/chunk", [&] { f.local.write("doc.txt", "ZYXWVUTSRQPONMLKJIHG", 1650000000000); });
     },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.up, 0);
         ASSERT_EQ(result.errors.size(), 1);
         EXPECT_TRUE(result.errors[0].startsWith("doc.txt: ")) << result.errors[0].toStdString();
         EXPECT_TRUE(f.requestsTo("/api/v1/files/merge").empty());
     }},

    {"HeldChunksOfAnEarlierVersion",
     [](SyncEngineFaults& f) {
         f.tree().chunkSize = 4;
         // Held from a run cut short before the file was edited at the same size.
         f.tree().chunks[std::string(test::SyncEngineTest::kRemoteDir) + "/doc.txt"] = {{0, "0123"}, {1, "4567"}};
         f.local.write("doc.txt", "ZYXWVUTSRQPONMLKJIHG", 1650000000000);
         f.versions["doc.txt"] = {"ZYXWVUTSRQPONMLKJIHG"};
         f.scriptPlan(Json::array({SyncEngineFaults::action("upload", "doc.txt", 20)}));
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     uploadedAs("doc.txt", "ZYXWVUTSRQPONMLKJIHG")},

    {"PlanDeletingMostOfTheFolder",
     [](SyncEngineFaults& f) {
         Json actions = Json::array();
         for (int i = 0; i < 25; ++i) f.local.write(QString("f%1.txt").arg(i), "x");
         for (int i = 0; i < 24; ++i) actions.push_back(SyncEngineFaults::action("deleteLocal", "f" + std::to_string(i) + ".txt"));
         f.scriptPlan(actions);
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults&, const SyncRunResult& result) {
         EXPECT_EQ(result.massDeletion, (SyncMassDeletion{.local = {numberedFiles("f", 0, 24), 25}, .remote = {{}, 1}}));
         EXPECT_EQ(result.del, 0);
     },
     true},

    {"PlanDeletingMostOfTheServerFolder",
     [](SyncEngineFaults& f) {
         Json actions = Json::array();
         f.local.write("kept.txt", "x");
         f.seedRemote("kept.txt", "x");
         for (int i = 0; i < 24; ++i) {
             f.seedRemote("r" + std::to_string(i) + ".txt", "server copy");
             actions.push_back(SyncEngineFaults::action("deleteRemote", "r" + std::to_string(i) + ".txt"));
         }
         f.scriptPlan(actions);
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     heldBack(SyncMassDeletion{.local = {{}, 1}, .remote = {numberedFiles("r", 0, 24), 25}}, "r0.txt", "server copy"),
     true},

    {"PlanSizesPastTheSixtyFourBitRange",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "a");
         f.local.write("b.txt", "b");
         f.versions["a.txt"] = {"a"};
         f.versions["b.txt"] = {"b"};
         const qint64 huge = std::numeric_limits<qint64>::max();
         f.scriptPlan(Json::array({SyncEngineFaults::action("upload", "a.txt", huge), SyncEngineFaults::action("upload", "b.txt", huge)}), huge);
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_TRUE(result.ok) << result.errors.join("\n").toStdString();
         EXPECT_EQ(f.lastReport()["bytes"], std::numeric_limits<qint64>::max());  // the sum stops at the limit
         EXPECT_EQ(f.remote("a.txt"), "a");
     }},

    {"ChunkSizePastTheRange",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "abc");
         f.versions["a.txt"] = {"abc"};
         f.scriptPlan(Json::array({SyncEngineFaults::action("upload", "a.txt", 3)}));
         f.knob({.pathRegex = "/api/v1/files/check", .status = 200,
                 .body = R"({"path": "x", "exists": false, "uploadId": "u", "uploaded": [], "chunkSize": 9223372036854775807})"});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.up, 0);
         ASSERT_EQ(result.errors.size(), 1);
         EXPECT_EQ(result.errors[0], "a.txt: FormatError");  // the server's answer is not one the upload can follow
         EXPECT_TRUE(f.requestsTo("/api/v1/files/chunk").empty());
     },
     true},

    {"PlanActionsWithoutAPath",
     [](SyncEngineFaults& f) {
         f.local.write("null", "a local file that happens to be called null");
         f.seedRemote("null", "server");
         f.scriptPlan(Json::array({actionWithout("download"), actionWithout("deleteLocal"), actionWithout("upload")}));
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.errors, QStringList(3, "?: sync_bad_plan"));
         EXPECT_EQ(result.up + result.down + result.del, 0);
         EXPECT_EQ(f.remote("null"), "server");
         EXPECT_TRUE(f.requestsTo("/api/v1/files/download").empty());
     },
     true},

    {"PlanPathsThatAreNotText",
     [](SyncEngineFaults& f) {
         f.local.write("0", "a local file whose name is a number");
         f.local.write("null", "and one called null");
         f.seedRemote("null", "server");
         f.scriptPlan(Json::array({Json{{"kind", "deleteLocal"}, {"path", 0}}, Json{{"kind", "deleteRemote"}, {"path", Json::array({"null"})}},
                                   Json{{"kind", "upload"}, {"path", Json{{"p", "null"}}}, {"size", 3}}}));
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.errors, QStringList(3, "?: sync_bad_plan"));
         EXPECT_EQ(result.up + result.down + result.del, 0);
         EXPECT_EQ(f.remote("null"), "server");
         EXPECT_TRUE(f.requestsTo("/api/v1/sync/deleteRemote").empty());
     },
     true},

    {"PlanAnswerThatIsNotJson",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "a");
         f.knob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200, .body = "<html><body>Sign in to the proxy</body></html>"});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.error, "FormatError");
         EXPECT_EQ(f.lastReport()["status"], "failed");
     },
     true},

    {"PlanAnswerOfANumberOutOfRange",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "a");
         f.knob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200, .body = "1e400"});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults&, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.error, "FormatError");
     },
     true},

    {"NegativeRemovedCount",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "x");
         f.seedRemote("gone.txt", "g");
         f.scriptPlan(Json::array({SyncEngineFaults::action("deleteRemote", "gone.txt")}));
         f.knob({.pathRegex = "/api/v1/sync/deleteRemote", .method = "POST", .status = 200, .body = R"({"removed": -5})"});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.del, 0);
         ASSERT_EQ(result.errors.size(), 1);
         EXPECT_TRUE(result.errors[0].startsWith("deleteRemote: ")) << result.errors[0].toStdString();
         EXPECT_EQ(f.lastReport()["status"], "failed");
     },
     true},

    {"DownloadWhoseAnswerNeverStarts",
     [](SyncEngineFaults& f) {
         EXPECT_LE(SyncDownloadLimits{}.head, std::chrono::minutes(2));  // the wait a real run gets
         f.makeEngine({.downloadLimits = {.head = std::chrono::milliseconds(300)}});
         f.local.write("up.txt", "u");
         f.versions["up.txt"] = {"u"};
         f.seedRemote("silent.txt", "never sent");
         f.scriptPlan(Json::array({SyncEngineFaults::action("download", "silent.txt", 10), SyncEngineFaults::action("upload", "up.txt", 1)}));
         f.knob({.pathRegex = "/api/v1/files/download", .stallHeadMs = 3000});
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.up, 1);  // the run went on
         ASSERT_EQ(result.errors.size(), 1);
         EXPECT_EQ(result.errors[0], "silent.txt: TransportError: no answer");
         EXPECT_FALSE(f.local.exists("silent.txt"));
     }},

    {"TemporaryFilesOfAKilledClient",
     [](SyncEngineFaults& f) {
         f.local.write("a.txt", "a");
         f.local.write(QStringLiteral("a.txt") + kSyncTempSuffix, "half of a download");
         f.local.write(QStringLiteral("deep/er/b.txt") + kSyncTempSuffix, "another half");
         // The user's own files that merely end like a temporary one, also in a folder the task excludes.
         f.local.write("notes.synctmp", "mine");
         f.local.write("node_modules/pkg/cache.synctmp", "mine too");
         f.scriptPlan(Json::array());
         return f.makeTask(Json{{"exclude", Json::array({"node_modules"})}});
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_TRUE(result.ok);
         EXPECT_EQ(f.local.read("a.txt"), "a");
         EXPECT_EQ(f.local.read("notes.synctmp"), "mine");
         EXPECT_EQ(f.local.read("node_modules/pkg/cache.synctmp"), "mine too");
     }},

    {"TaskPointedAtAFolderNotChosenHere",
     [](SyncEngineFaults& f) {
         f.outside.write("private.txt", "not for the server");
         f.scriptPlan(Json::array({SyncEngineFaults::action("deleteLocal", "private.txt")}));
         SyncTask task = f.makeTask();
         task.localDir = f.outside.root();  // as a server could send it
         return task;
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.unchosenFolder, f.outside.root());
         EXPECT_TRUE(f.requestsTo("/api/v1/sync/plan").empty());  // not even listed to the server
         EXPECT_EQ(f.lastReport()["status"], "failed");
     },
     true},

    // Run 1 is refused (the file changed while it was sent), run 2 sends the longer edit and the user undoes it
    // during the upload (refused), run 3 must store the file as it is, not the edit's first chunk over it.
    {"EditThenUndoAcrossRuns",
     [](SyncEngineFaults& f) { return arrangeDoc(f, kDoc, {kDoc}); },
     [](SyncEngineFaults& f, const SyncTask& task) {
         const SyncRunResult first = f.runInterrupted(task, "/api/v1/files/chunk", [&] { f.local.write("doc.txt", QByteArray::fromStdString(kDocEdited)); });
         EXPECT_EQ(first.up, 0);
         f.clearRequests();
         const SyncRunResult second = f.runInterrupted(task, "/api/v1/files/chunk", [&] { f.local.write("doc.txt", QByteArray::fromStdString(kDoc)); });
         EXPECT_EQ(second.up, 0);
         EXPECT_FALSE(heldChunks(f).empty());
         return f.run(task);
     },
     uploadedAs("doc.txt", kDoc)},

    // The file grew, that upload was cut, the file was put back.
    {"GrowCutRestore",
     [](SyncEngineFaults& f) { return arrangeDoc(f, kDocEdited, {kDoc, kDocEdited}); },
     [](SyncEngineFaults& f, const SyncTask& task) {
         const SyncRunResult cut = f.runInterrupted(task, "/api/v1/files/chunk", [&] { f.engine->cancel(task.id); });
         EXPECT_EQ(cut.up, 0);
         f.local.write("doc.txt", QByteArray::fromStdString(kDoc), 1650000000000);
         return f.run(task);
     },
     uploadedAs("doc.txt", kDoc)},

    // A cut upload's chunk is replaced on the server (another client's upload to the same path) while the local
    // file stays as it was.
    {"HeldChunkReplacedByAnotherClient",
     [](SyncEngineFaults& f) { return arrangeDoc(f, kDoc, {kDoc}); },
     [](SyncEngineFaults& f, const SyncTask& task) {
         auto running = f.engine->run(task);
         EXPECT_TRUE(spinUntil([&] { return f.requestsTo("/api/v1/files/chunk").size() >= 3; }));
         f.engine->cancel(task.id);
         EXPECT_FALSE(test::runTask(std::move(running), std::chrono::seconds(30)).ok);
         heldChunks(f)[1] = "zzzz";
         return f.run(task);
     },
     uploadedAs("doc.txt", kDoc)},

    mergeAnswerCase("MergeRefused", R"({"ok":false,"path":"{path}","size":20,"skipped":false})", "upload_mergeRefused"),
    mergeAnswerCase("MergeSkippedForTheServersOwnFile", R"({"ok":true,"path":"{path}","size":20,"skipped":true})", "upload_mergeSkipped"),
    mergeAnswerCase("MergeRefusedWithoutAPath", R"({"ok":false,"error":"quota exceeded"})", "upload_mergeRefused: quota exceeded"),

    // Another device's chunk arrives between this client's last chunk and its merge: the server stores a mix, which
    // the content check after the merge does not find. The run fails and says so.
    {"ChunkOfAnotherDeviceBeforeTheMerge",
     [](SyncEngineFaults& f) {
         const SyncTask task = arrangeDoc(f, kDoc, {kDoc});
         f.versions["doc.txt"].push_back("0123zzzz89ABCDEFGHIJ");  // stored, and reported as not stored
         return task;
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         auto running = f.engine->run(task);
         // The last chunk is on its way (each waits 100 ms at the server) when the other device's chunk lands.
         EXPECT_TRUE(spinUntil([&] { return f.requestsTo("/api/v1/files/chunk").size() >= 5; }));
         heldChunks(f)[1] = "zzzz";
         return test::runTask(std::move(running), std::chrono::seconds(30));
     },
     [](SyncEngineFaults&, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         EXPECT_EQ(result.up, 0);
         EXPECT_EQ(result.errors, QStringList{QStringLiteral("doc.txt: upload_unproven")});
     }},

    // After a completed sync the file is edited at the same size: the server's own plan uploads it although the
    // server holds a file of that size.
    {"SameSizeEditAfterACompletedSync",
     [](SyncEngineFaults& f) {
         f.local.write("pet.txt", "cat", 1650000000000);
         f.versions["pet.txt"] = {"dog"};
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         const SyncRunResult first = f.run(task);
         EXPECT_TRUE(first.ok) << first.errors.join("\n").toStdString();
         EXPECT_EQ(f.remote("pet.txt"), "cat");
         f.local.write("pet.txt", "dog", 1650000600000);
         return f.run(task);
     },
     uploadedAs("pet.txt", "dog")},

    // Deleted here while new files are added: the server side is judged against the synced files alone.
    deletesHiddenByUploadsCase("DeletesHiddenByUploads", 50, 40, 200),
    deletesHiddenByUploadsCase("WholeServerFolderHiddenByUploads", 25, 25, 80),
    deletesHiddenByUploadsCase("QuarterOfTheServerFolderHiddenByUploads", 400, 101, 300),

    // Many deletions on both sides: one confirmation names both, and a confirmation of one side runs nothing.
    {"BothSideDeletes",
     [](SyncEngineFaults& f) {
         Json actions = Json::array();
         for (int i = 0; i < 30; ++i) f.local.write(QString("l%1.txt").arg(i), "here");
         for (int i = 0; i < 15; ++i) actions.push_back(SyncEngineFaults::action("deleteLocal", "l" + std::to_string(i) + ".txt"));
         for (int i = 0; i < 30; ++i) {
             f.seedRemote("r" + std::to_string(i) + ".txt", "there");
             actions.push_back(SyncEngineFaults::action("deleteRemote", "r" + std::to_string(i) + ".txt"));
         }
         f.scriptPlan(actions);
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         const SyncRunResult held = f.run(task);
         EXPECT_EQ(held.massDeletion, (SyncMassDeletion{.local = {numberedFiles("l", 0, 15), 30}, .remote = {numberedFiles("r", 0, 30), 45}}));
         // What the user confirmed when only the local side was shown.
         return f.run(task, {.confirmedMassDeletion = SyncMassDeletion{.local = {numberedFiles("l", 0, 15), 30}}});
     },
     heldBack(SyncMassDeletion{.local = {numberedFiles("l", 0, 15), 30}, .remote = {numberedFiles("r", 0, 30), 45}}, "r0.txt", "there"),
     true},

    // A NUL in a plan path would act on the file named by the part before it.
    {"PlanPathsWithControlCharacters",
     [](SyncEngineFaults& f) {
         f.local.write("a", "a local file");
         f.seedRemote("x", "server");
         f.scriptPlan(Json::array({SyncEngineFaults::action("upload", std::string("a\0b", 3), 12), SyncEngineFaults::action("deleteRemote", std::string("x\0y", 3)),
                                   SyncEngineFaults::action("deleteLocal", "a\nb"), SyncEngineFaults::action("download", std::string("x\0z", 3), 6)}));
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_FALSE(result.ok);
         // Each named on one line, its control characters written out.
         EXPECT_EQ(result.errors,
                   (QStringList{"a\\u0000b: sync_bad_plan", "x\\u0000y: sync_bad_plan", "a\\u000Ab: sync_bad_plan", "x\\u0000z: sync_bad_plan"}));
         // The error the server keeps, as the task card and the records dialog word it.
         const QString shown = syncErrorLinesText(QString::fromStdString(f.lastReport()["error"].get<std::string>()));
         EXPECT_TRUE(shown.startsWith("a\\u0000b: ")) << shown.toStdString();
         EXPECT_FALSE(shown.contains(QChar(0)) || shown.contains('\n')) << shown.toStdString();
         EXPECT_EQ(result.up + result.down + result.del, 0);
         EXPECT_TRUE(f.requestsTo("/api/v1/files/check").empty());
         EXPECT_TRUE(f.requestsTo("/api/v1/files/download").empty());
         EXPECT_TRUE(f.requestsTo("/api/v1/sync/deleteRemote").empty());
         EXPECT_EQ(f.remote("x"), "server");
     },
     true},

    wrongSizeDownloadCase("DownloadAnsweredWithAPage", "<html><body>Sign in to the proxy</body></html>", "text/html"),
    wrongSizeDownloadCase("DownloadAnsweredWithNothing", "", "application/octet-stream"),
    wrongSizeDownloadCase("DownloadAnsweredWithHalfTheFile", kDoc.substr(0, 10), "application/octet-stream"),

    // The version a download replaces is kept in the trash, as a local delete keeps it.
    {"DownloadReplacingALocalFile",
     [](SyncEngineFaults& f) {
         f.local.write("sub/replaced-by-a-download.txt", "the local version", 1650000000000);
         f.seedRemote("sub/replaced-by-a-download.txt", kDoc, 1700000000000);
         f.scriptPlan(Json::array({SyncEngineFaults::action("download", "sub/replaced-by-a-download.txt", qint64(kDoc.size()), 1700000000000)}));
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) { return f.run(task); },
     [](SyncEngineFaults& f, const SyncRunResult& result) {
         EXPECT_EQ(result.down, 1) << result.errors.join("\n").toStdString();
         EXPECT_EQ(f.local.read("sub/replaced-by-a-download.txt"), QByteArray::fromStdString(kDoc));
         // Restored, it goes back beside the new version, not into the hidden folder the next run clears for good.
         EXPECT_EQ(test::trashedOrigins("replaced-by-a-download.txt"), QStringList{f.local.path("sub/replaced-by-a-download.txt")});
         EXPECT_EQ(test::trashedContents("replaced-by-a-download.txt"), QByteArrayList{"the local version"});
         EXPECT_EQ(QDir(f.local.path("sub")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"replaced-by-a-download.txt"});
     }},

    // The user confirmed deleting the server copies of r0-r29; before the confirmed run those came back and r30-r59
    // were deleted here instead: as many files, none of them confirmed.
    {"ConfirmationOfOtherFilesOfTheSameCount",
     [](SyncEngineFaults& f) {
         for (int i = 0; i < 30; ++i) f.local.write(QString("l%1.txt").arg(i), "here");
         for (int i = 0; i < 60; ++i) f.seedRemote("r" + std::to_string(i) + ".txt", "there");
         return f.makeTask();
     },
     [](SyncEngineFaults& f, const SyncTask& task) {
         const auto deleting = [&](int from) {
             Json actions = Json::array();
             for (const QString& name : numberedFiles("r", from, from + 30)) actions.push_back(SyncEngineFaults::action("deleteRemote", name.toStdString()));
             f.clearKnobs();
             f.scriptPlan(actions);
         };
         deleting(0);
         const SyncRunResult held = f.run(task);
         EXPECT_TRUE(held.massDeletion);
         deleting(30);
         return f.run(task, {.confirmedMassDeletion = held.massDeletion});
     },
     heldBack(SyncMassDeletion{.local = {{}, 30}, .remote = {numberedFiles("r", 30, 60), 60}}, "r30.txt", "there"),
     true},

    sameSizeEditCase("SameSizeEditWithTheTimeKept", 0),
    sameSizeEditCase("SameSizeEditWithTheTimeMovedUnderTwoSeconds", 1500),

    editMeetsServerDeleteCase("LocalEditMeetsAServerDelete", std::nullopt),
    editMeetsServerDeleteCase("LocalEditMeetsAServerDeleteKept", SyncEditedChoice::KeepAndUpload),
    editMeetsServerDeleteCase("LocalEditMeetsAServerDeleteDeleted", SyncEditedChoice::Delete),
    editMeetsServerDeleteCase("LocalEditMeetsAServerDeleteThePlanCallsAConflict", std::nullopt, true),
    editMeetsServerDeleteCase("LocalEditMeetsAServerDeleteThePlanCallsAConflictKept", SyncEditedChoice::KeepAndUpload, true),
    editMeetsServerDeleteCase("LocalEditMeetsAServerDeleteThePlanCallsAConflictDeleted", SyncEditedChoice::Delete, true),

    deleteAnswerCase("RemoteDeleteAnsweredWithAPage", "<html><body>Sign in to the proxy</body></html>"),
    deleteAnswerCase("RemoteDeleteAnsweredWithNothing", ""),
    deleteAnswerCase("RemoteDeleteAnsweredNotOk", R"({"ok":false})"),
    // Answers that do not say the asked path was removed.
    deleteAnswerCase("RemoteDeleteAnsweredWithAnEmptyObject", "{}"),
    deleteAnswerCase("RemoteDeleteAnsweredWithAnError", R"({"error":"refused"})"),
    deleteAnswerCase("RemoteDeleteRemovedNone", R"({"removed":0})"),
    deleteAnswerCase("RemoteDeleteOkButRemovedNone", R"({"ok":true,"removed":0})"),
    deleteAnswerCase("RemoteDeleteRemovedMoreThanAsked", R"({"removed":9223372036854775807})"),
};

TEST_P(SyncEngineFaults, LeavesNothingOutsideTheFolderAndNoMixedOrPartialFiles) {
    const FaultCase& fault = GetParam();
    const SyncTask task = fault.arrange(*this);
    const QByteArray outsideBefore = treeHash(outside.root());
    const QByteArray folderBefore = treeHash(local.root());

    const SyncRunResult result = fault.act(*this, task);
    fault.check(*this, result);

    EXPECT_EQ(treeHash(outside.root()), outsideBefore) << "something outside the task folder changed";
    EXPECT_EQ(temporaryFiles(local.root()), QStringList());
    EXPECT_EQ(temporaryFiles(outside.root()), QStringList());
    if (fault.folderUnchanged) {
        EXPECT_EQ(treeHash(local.root()), folderBefore);
    }
    for (const auto& [rel, allowed] : versions) {
        const auto held = remote(rel);
        if (held) {
            EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), *held) != allowed.end()) << rel << " holds " << *held;
        }
    }
    EXPECT_FALSE(engine->isRunning(task.id));
}

INSTANTIATE_TEST_SUITE_P(Faults, SyncEngineFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nas
