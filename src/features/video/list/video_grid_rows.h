#pragma once

// The rows of a library grid, stored compactly: a library can hold a hundred thousand items, so each row keeps only
// what its card draws and what the card's actions need (a few hundred bytes, not the kilobytes of a decoded item
// with its overview, cast lists and raw source). Texts that repeat across rows (kinds, codecs, genres, series) are
// kept once; titles live in large shared blocks. Anything else (the overview, the cast) is fetched again by id when
// a page needs it.

#include "nas_core/api/models/video_items.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace nas {

class VideoGridRows {
public:
    qsizetype size() const { return qsizetype(_rows.size()); }
    bool empty() const { return _rows.empty(); }
    void clear();
    void reserve(qsizetype count);
    qsizetype capacity() const { return qsizetype(_rows.capacity()); }
    void append(const VideoItem& item);

    const QString& id(qsizetype row) const { return _ids.at(row); }
    // Every row's id in row order: one list, shared rather than copied by whoever takes it.
    const QStringList& ids() const { return _ids; }
    // Whether some id may stand in more than one row (false: each id is in one row only).
    bool idsMayRepeat() const { return _idsMayRepeat; }
    bool watched(qsizetype row) const { return has(row, kWatched); }
    void setWatched(qsizetype row, bool watched);
    // The row as an item: every kept field set as it arrived; the fields a grid row does not keep are left empty.
    VideoItem item(qsizetype row) const;

private:
    // Bits 0-11 keep the item's yes/no facts (bit 0: watched; the table is in the .cpp).
    enum Flag : quint32 {
        kWatched = 1u << 0, kTitleIsFileTitle = 1u << 12,
        // Which optional facts were present.
        kDuration = 1u << 16, kWidth = 1u << 17, kHeight = 1u << 18, kYear = 1u << 19, kScore = 1u << 20,
        kRankDaily = 1u << 21, kRankWeekly = 1u << 22, kRankMonthly = 1u << 23,
    };
    // The rare texts: a movie code, and the path that picture thumbnails are asked by.
    struct Extra {
        std::optional<QString> code;
        QString path;
    };
    struct Row {
        const char16_t* name = nullptr;
        quint32 nameLength = 0;
        quint32 flags = 0;
        qint64 size = 0;
        qint64 durationMs = 0;
        qint64 width = 0;
        qint64 height = 0;
        qint64 year = 0;
        double score = 0;
        qint64 ranks[3] = {};
        // Indexes into the shared texts; 0 is none.
        quint32 mediaType = 0, videoCodec = 0, genre = 0, series = 0;
        std::unique_ptr<Extra> extra;
    };

    bool has(qsizetype row, quint32 flag) const { return (_rows.at(size_t(row)).flags & flag) != 0; }
    quint32 shared(const std::optional<QString>& text);
    std::optional<QString> sharedText(quint32 index) const;
    const char16_t* keep(const QString& text);

    std::vector<Row> _rows;
    QStringList _ids;
    // A hash of each id so far, to tell whether an id repeats; a hash met twice counts as a repeat (rarely a false
    // alarm, which only costs the one who picks all a check of their own). Dropped once a repeat is seen.
    QSet<size_t> _idHashes;
    bool _idsMayRepeat = false;
    QStringList _texts{QString()};
    QHash<QString, quint32> _textIndex;
    // Title blocks: each title is copied into the current block; a full block is left as it is and a new one begun.
    std::vector<std::unique_ptr<char16_t[]>> _blocks;
    qsizetype _blockUsed = 0;
    qsizetype _blockSize = 0;
};

}  // namespace nas
