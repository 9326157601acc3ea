#include "core/sent_chunk_ledger.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace nas {
namespace {

// What a ledger over the same folder finds after a restart: every line written before it, also when the record's
// file was replaced or removed between two lines (the lines after that go to the new file, not the old one).
TEST(SentChunkLedger, WhatWasRecordedIsThereAfterARestart) {
    const QByteArray layout = SentChunkLedger::layoutOf(10, 4, 3);
    const QByteArray other = SentChunkLedger::layoutOf(14, 4, 4);
    const QByteArray a = SentChunkLedger::digestOf("0123", 4);
    const QByteArray b = SentChunkLedger::digestOf("4567", 4);
    const QString key = SentChunkLedger::keyOf("http://127.0.0.1:1", "/home/admin/up.bin");
    const QString otherKey = SentChunkLedger::keyOf("http://127.0.0.1:1", "/home/admin/other.bin");
    struct Case {
        const char* name;
        std::function<void(SentChunkLedger&)> steps;
        QByteArray layoutAfter;  // the layout the restarted ledger is asked about
        std::optional<QByteArray> chunk0, chunk1;
    } cases[] = {
        {"chunk after chunk", [&](SentChunkLedger& l) { l.begin(key, layout); l.record(key, 0, a); l.record(key, 1, b); }, layout, a, b},
        {"a chunk sent again is forgotten until acknowledged",
         [&](SentChunkLedger& l) { l.begin(key, layout); l.record(key, 0, a); l.record(key, 1, b); l.forget(key, 1); }, layout, a,
         std::nullopt},
        {"another layout replaces the file between two lines",
         [&](SentChunkLedger& l) { l.begin(key, layout); l.record(key, 0, a); l.begin(key, other); l.record(key, 1, b); }, other,
         std::nullopt, b},
        {"cleared between two lines",
         [&](SentChunkLedger& l) { l.begin(key, layout); l.record(key, 0, a); l.clear(key); l.begin(key, layout); l.record(key, 1, b); },
         layout, std::nullopt, b},
        {"lines of two paths in turn",
         [&](SentChunkLedger& l) {
             l.begin(key, layout);
             l.begin(otherKey, layout);
             l.record(key, 0, a);
             l.record(otherKey, 0, b);
             l.record(key, 1, b);
         },
         layout, a, b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        {
            SentChunkLedger before(dir.path());
            c.steps(before);
            // Read while the ledger that wrote the lines still runs, as a second process would.
            SentChunkLedger meanwhile(dir.path());
            meanwhile.begin(key, c.layoutAfter);
            EXPECT_EQ(meanwhile.digest(key, 0), c.chunk0);
            EXPECT_EQ(meanwhile.digest(key, 1), c.chunk1);
        }
        SentChunkLedger after(dir.path());
        after.begin(key, c.layoutAfter);
        EXPECT_EQ(after.digest(key, 0), c.chunk0);
        EXPECT_EQ(after.digest(key, 1), c.chunk1);
    }
}

}  // namespace
}  // namespace nas
