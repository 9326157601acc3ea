// How the library editor reads what was typed: share paths in the host field, validation and the request bodies.
#include "features/video/settings/video_library_form.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// The texts go into the draft exactly as typed. Trimming and splitting happen later, in toSpec()
// or in the validation.
VideoSourceDraft smb(QString host, QString share = {}, QString subPath = {}) {
    VideoSourceDraft draft;
    draft.connType = QStringLiteral("smb");
    draft.host = std::move(host);
    draft.share = std::move(share);
    draft.subPath = std::move(subPath);
    return draft;
}

TEST(VideoLibraryForm, ASharePathTypedAsHostIsSplitIntoHostShareAndFolder) {
    struct Case {
        const char* host;
        const char* share;
        const char* subPath;
        const char* wantHost;
        const char* wantShare;
        const char* wantSub;
    };
    // Backslashes count as slashes, and a scheme in either case, outer blanks and leading slashes
    // are removed. The first part is then the host, the next the share and the rest the folder. A
    // folder typed in its own field is appended: "nas//a/b/c" with " x " gives nas, a and b/c/x. A
    // share typed in its own field wins over the one in the host, so "nas/other" with "media"
    // drops "other".
    const Case cases[] = {
        {"nas/media/Movies", "", "", "nas", "media", "Movies"},
        {"\\\\nas\\media\\Movies", "", "", "nas", "media", "Movies"},
        {" smb://nas/media/Movies ", "", "", "nas", "media", "Movies"},
        {"SMB://nas/media/Movies", "", "", "nas", "media", "Movies"},
        {"nas/media/Movies", "", "4K", "nas", "media", "Movies/4K"},
        {"nas/other", "media", "", "nas", "media", ""},
        {"nas//a/b/c", "", " x ", "nas", "a", "b/c/x"},
        {"//nas", "media", "", "nas", "media", ""},
        {"nas", "//media", " Movies ", "nas", "media", "Movies"},
        {"smb:nas", "media", "", "nas", "media", ""},
    };
    for (const Case& c : cases) {
        const VideoSourceSpec spec = smb(c.host, c.share, c.subPath).toSpec();
        EXPECT_EQ(spec.host, c.wantHost) << c.host;
        EXPECT_EQ(spec.share, c.wantShare) << c.host;
        EXPECT_EQ(spec.subPath, c.wantSub) << c.host;
    }
}

TEST(VideoLibraryForm, ValidationNamesTheFirstIncompleteSource) {
    VideoSourceDraft local;
    local.path = QStringLiteral("/video/movies");
    struct Case {
        QString name;
        std::vector<VideoSourceDraft> drafts;
        std::optional<QString> key;
        int n;
    };
    const Case cases[] = {
        {"  ", {local}, "video.library.needName", 0},
        {"Films", {}, "video.library.needSource", 0},
        {"Films", {local, VideoSourceDraft::empty()}, "video.library.needSourcePath", 2},
        {"Films", {smb("nas")}, "video.library.needSourceSmb", 1},
        {"Films", {smb("  ")}, "video.library.needSourceSmb", 1},
        {"Films", {smb("smb://")}, "video.library.needSourceSmb", 1},
        {"Films", {smb("//nas", "media")}, std::nullopt, 0},
        {"Films", {smb("smb://nas/media/Movies")}, std::nullopt, 0},
        {"Films", {smb("\\\\nas\\media")}, std::nullopt, 0},
        {"Films", {local, smb("nas/media")}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto problem = videoLibraryProblem(c.name, c.drafts);
        // This has to be an ASSERT, because the lines below dereference the expected key whenever
        // a problem was found.
        ASSERT_EQ(problem.has_value(), c.key.has_value()) << c.name.toStdString() << " " << c.drafts.size();
        if (!problem) continue;
        EXPECT_EQ(problem->key, *c.key);
        EXPECT_EQ(problem->n, c.n);
    }
}

TEST(VideoLibraryForm, ASharePathOfALibraryWithoutSourcesFillsTheShareFields) {
    const struct {
        const char* path;
        UncParts want;
    } cases[] = {
        {"\\\\nas\\media\\TV\\Shows", {"nas", "media", "TV/Shows"}},
        {"nas/media", {"nas", "media", ""}},
        {"\\\\nas", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const UncParts parts = _parseUnc(QString::fromLatin1(c.path));
        EXPECT_EQ(parts.host, c.want.host) << c.path;
        EXPECT_EQ(parts.share, c.want.share) << c.path;
        EXPECT_EQ(parts.subPath, c.want.subPath) << c.path;
    }
    VideoLibraryItem library;
    library.path = QStringLiteral("\\\\nas\\media\\TV\\Shows");
    library.connType = QStringLiteral("smb");
    const VideoSourceDraft draft = VideoSourceDraft::fromLibrary(library);
    EXPECT_EQ(draft.connType, "smb");
    // The share path moves into the share fields and the local path stays empty, so the same
    // location is not held twice.
    EXPECT_TRUE(draft.path.isEmpty());
    EXPECT_EQ(draft.subPath, "TV/Shows");
    // Without a connection type, a path that is not a share path gives a local source that keeps
    // the path unchanged.
    library.connType.reset();
    library.path = QStringLiteral("/video/old");
    EXPECT_EQ(VideoSourceDraft::fromLibrary(library).connType, "local");
    EXPECT_EQ(VideoSourceDraft::fromLibrary(library).path, "/video/old");
}

// Everything typed is trimmed except the password, where leading and trailing blanks may be part
// of the secret.
TEST(VideoLibraryForm, BodiesCarryOnlyTheChosenKindsFieldsAndThePasswordAsTyped) {
    VideoSourceDraft share = smb(" nas ", " media ", " Movies ");
    share.username = QStringLiteral("  viewer ");
    share.password = QStringLiteral(" p@ss word ");
    share.path = QStringLiteral("/left/over");  // typed before switching the kind: not sent
    VideoSourceDraft noCredentials = smb("nas", "media");
    VideoSourceDraft local;
    local.path = QStringLiteral(" /video/films ");
    // The same leftover the other way round: a host on a local source must not reach the body.
    local.host = QStringLiteral("left-over");
    const VideoLibraryForm form{QStringLiteral("Films"), QStringLiteral("tv"), {share.toSpec(), noCredentials.toSpec(), local.toSpec()}};

    const Json update = form.toUpdate(QStringLiteral("lib-9")).toJson();
    EXPECT_EQ(update["id"], "lib-9");
    EXPECT_EQ(update["libType"], "tv");
    const Json& sources = update["sources"];
    ASSERT_EQ(sources.size(), 3u);
    // Whole objects are compared, so a leftover "path" or any other extra key fails the test as
    // surely as a wrong value.
    EXPECT_EQ(sources[0], (Json{{"connType", "smb"}, {"host", "nas"}, {"share", "media"}, {"subPath", "Movies"}, {"username", "viewer"},
                                {"password", " p@ss word "}}));
    // An empty folder is still sent as "", while an empty user name is left out like the password.
    EXPECT_EQ(sources[1], (Json{{"connType", "smb"}, {"host", "nas"}, {"share", "media"}, {"subPath", ""}}))
        << "an empty password is left out, so the server keeps the saved one";
    EXPECT_EQ(sources[2], (Json{{"connType", "local"}, {"path", "/video/films"}}));
    const Json create = form.toCreate().toJson();
    EXPECT_FALSE(create.contains("id"));
    // Creating and updating must describe the sources in the same way. The bodies differ in the
    // id, which a new library does not have yet.
    EXPECT_EQ(create["sources"], sources);
}

}  // namespace
}  // namespace nas::test
