#include "features/transfer/transfer_name_conflicts.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// "Keep both" gives each picked file whose name the folder holds a free numbered name: free of the folder's names,
// of the names given before it, and of the names the other picked files go up under (two uploads to one name would
// leave one of the files behind).
TEST(TransferNameConflicts, KeptBothNamesNeverMeetAnotherUpload) {
    struct Case {
        const char* what;
        QSet<QString> taken;
        QStringList files;
        QHash<QString, QString> expected;
    } cases[] = {
        {"one taken name", {"a.txt"}, {"/p/a.txt", "/p/b.txt"}, {{"/p/a.txt", "a (1).txt"}}},
        {"numbered names taken on the server", {"a.txt", "a (1).txt"}, {"/p/a.txt"}, {{"/p/a.txt", "a (2).txt"}}},
        {"a picked file holds the next number", {"a.txt"}, {"/p/a.txt", "/p/a (1).txt"}, {{"/p/a.txt", "a (2).txt"}}},
        {"the same, picked the other way round", {"a.txt"}, {"/p/a (1).txt", "/p/a.txt"}, {{"/p/a.txt", "a (2).txt"}}},
        {"two taken names", {"a.txt", "b"}, {"/p/a.txt", "/p/b"}, {{"/p/a.txt", "a (1).txt"}, {"/p/b", "b (1)"}}},
        {"nothing taken", {"c.txt"}, {"/p/a.txt"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QHash<QString, QString> given = keptBothNames(c.files, c.taken);
        EXPECT_EQ(given, c.expected);
        // Every picked file goes up under a name of its own.
        QSet<QString> targets;
        for (const QString& file : c.files) targets.insert(given.value(file, file.section(u'/', -1)));
        EXPECT_EQ(targets.size(), c.files.size());
    }
}

}  // namespace
}  // namespace nas
