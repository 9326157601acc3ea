/*
 * Checks plain functions that join, split and judge file paths, and others that turn a parsed JSON
 * answer or a held exception into hits, a message or a yes/no. Each test feeds literal values in
 * and compares what comes back, so none needs a server or a widget and they can run in any order.
 */
#include "features/files/files_paths.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// The first two fields are the input, the last two the results expected from the two join
// functions.
struct PathCase {
    QString current, name, full, relative;
};

TEST(FilesPaths, FullAndRelativeFormsOfAnEntry) {
    // The full form drops trailing slashes of the folder but keeps leading ones; the relative form
    // does the reverse and still adds its own separator. So "//share//" with "y" gives "//share/y"
    // and "share///y".
    const PathCase cases[] = {
        {"/", "x", "/x", "x"},
        {"/a", "y", "/a/y", "a/y"},
        {"/a/b/", "y", "/a/b/y", "a/b//y"},
        {"//share//", "y", "//share/y", "share///y"},
        {"", "y", "/y", "y"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.current.toStdString());
        EXPECT_EQ(filesFullPathOf(c.current, c.name), c.full);
        EXPECT_EQ(filesRelativePathOf(c.current, c.name), c.relative);
    }
}

TEST(FilesPaths, ParentAndCrumbs) {
    EXPECT_EQ(filesParentOf("/a/b"), "/a");
    EXPECT_EQ(filesParentOf("/a"), "/");
    // A name without a slash has the root as parent, the same as a top-level entry.
    EXPECT_EQ(filesParentOf("a"), "/");

    EXPECT_EQ(filesCrumbsOf("/", "Root"), (std::vector<FilesCrumb>{{"Root", "/"}}));
    // Empty segments make no crumb, and each path is built up from the segments so far: "/a", then
    // "/a/b".
    EXPECT_EQ(filesCrumbsOf("/a//b/", "Root"), (std::vector<FilesCrumb>{{"Root", "/"}, {"a", "/a"}, {"b", "/a/b"}}));
}

TEST(FilesPaths, OnlyPlainNamesAreAccepted) {
    // Three dots are an ordinary name; the refused dot names are "." and "..".
    for (const char* good : {"new", "a.b", "...", "名字", "a b"}) EXPECT_TRUE(isPlainEntryName(good)) << good;
    for (const char* bad : {".", "..", "a/b", "/", "a\\b", "..\\x", "../up"}) EXPECT_FALSE(isPlainEntryName(bad)) << bad;
}

TEST(FilesPaths, SearchHitsFromAnAnswer) {
    // Five items give four hits: the bare 7 is skipped, while an object without a path stays as an
    // empty one. The size 3.9 is cut to 3, "big" counts as 0, and the numeric path 5 becomes the
    // text "5".
    const Json answer = parseJson(R"({"items": [
        {"path": "/a/x.txt", "size": 12},
        {"path": "/b", "size": 3.9},
        7,
        {"size": "big"},
        {"path": 5}
    ]})");
    EXPECT_EQ(filesSearchHitsOf(answer),
              (std::vector<FilesSearchHit>{{"/a/x.txt", 12}, {"/b", 3}, {"", 0}, {"5", 0}}));
    // Missing items mean no hits, but items of the wrong type are an error.
    EXPECT_TRUE(filesSearchHitsOf(parseJson(R"({"q": "x"})")).empty());
    EXPECT_THROW(filesSearchHitsOf(parseJson(R"({"items": {"path": "/a"}})")), FormatError);
}

TEST(FilesPaths, IndexMessage) {
    const struct {
        const char* answer;
        const char* message;
    } cases[] = {
        {R"({"reused": true, "taskId": "t1"})", "busy"},
        {R"({"reused": false, "taskId": "t1"})", "Index"},
        {R"({"taskId": 42})", "Index"},
        {R"({})", "Index"},
    };
    // A missing "reused" reads as false, and the task id has no effect on the message.
    for (const auto& c : cases) {
        EXPECT_EQ(filesIndexMessageOf(parseJson(c.answer), "busy", "Index"), QString::fromUtf8(c.message)) << c.answer;
    }
}

TEST(FilesPaths, FailureTextAndNotFound) {
    // Taking the error by value with its own type keeps ApiError and TransportError
    // distinguishable inside the exception pointer.
    const auto of = [](auto error) { return std::make_exception_ptr(error); };
    EXPECT_EQ(describeFailure(of(ApiError(404, "not_found", "gone"))), "ApiError(404 not_found): gone");
    EXPECT_EQ(describeFailure(of(TransportError(TransportError::Kind::HeadTimeout, "slow"))), "TransportError: slow");
    EXPECT_TRUE(isNotFoundFailure(of(ApiError(404, "not_found", "gone"))));
    EXPECT_FALSE(isNotFoundFailure(of(ApiError(503, "unavailable", "later"))));
    EXPECT_FALSE(isNotFoundFailure(of(TransportError(TransportError::Kind::ConnectionFailed, "refused"))));
}

}  // namespace
}  // namespace nas
