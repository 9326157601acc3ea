/*
 * Packs grid items into small rows and unpacks them again. Yes/no facts and the presence of
 * optional values become bits of one word, repeated texts become indices into a shared table, and
 * names go into large character blocks. A row depends on that table and those blocks, so its texts
 * are not freed singly; clear drops everything together. Ids sit in a parallel list, which must
 * grow in step with the rows.
 */
#include "features/video/list/video_grid_rows.h"

#include <algorithm>
#include <cstring>

namespace nas {
namespace {

// Counted in UTF-16 units of two bytes, so a block takes 64 KiB.
constexpr qsizetype kBlockChars = 32 * 1024;

// append and item both walk the table below, so a fact listed there is packed and restored alike.
// Its bit must differ from every other row flag.
struct FlagMember {
    bool VideoItem::*member;
    quint32 flag;
};

// The yes/no facts of an item and the row flag each is kept in (bit 0, watched, is also VideoGridRows::kWatched).
constexpr FlagMember kFlagMembers[] = {
    {&VideoItem::watched, 1u << 0},     {&VideoItem::hasArt, 1u << 1},      {&VideoItem::favorite, 1u << 2},
    {&VideoItem::hasSubtitle, 1u << 3}, {&VideoItem::uncensored, 1u << 4}, {&VideoItem::chineseSub, 1u << 5},
    {&VideoItem::is4k, 1u << 6},        {&VideoItem::hdr10, 1u << 7},       {&VideoItem::hdr10plus, 1u << 8},
    {&VideoItem::hlg, 1u << 9},         {&VideoItem::dolbyVision, 1u << 10}, {&VideoItem::dolbyAtmos, 1u << 11},
};

}  // namespace

void VideoGridRows::clear() {
    // The swap gives the memory back, which a plain clear of the vector would keep.
    std::vector<Row>().swap(_rows);
    _ids = QStringList();
    _idHashes = QSet<size_t>();
    _idsMayRepeat = false;
    // Slot 0 stands for an absent text, so it must be filled before shared hands out indices; the
    // first real text gets 1.
    _texts = QStringList{QString()};
    _textIndex.clear();
    _blocks.clear();
    _blockUsed = _blockSize = 0;
}

void VideoGridRows::reserve(qsizetype count) {
    _rows.reserve(size_t(count));
    _ids.reserve(count);
    if (!_idsMayRepeat) _idHashes.reserve(count);
}

// Equal texts get one index. A present but empty text gets an index of its own, so it stays
// distinct from an absent one.
quint32 VideoGridRows::shared(const std::optional<QString>& text) {
    if (!text) return 0;
    if (const auto it = _textIndex.constFind(*text); it != _textIndex.cend()) return *it;
    const auto index = quint32(_texts.size());
    _texts << *text;
    _textIndex.insert(*text, index);
    return index;
}

std::optional<QString> VideoGridRows::sharedText(quint32 index) const {
    if (index == 0) return std::nullopt;
    return _texts.at(index);
}

// The returned address holds until clear, since blocks are added but never resized. No terminator
// is stored, so the caller must keep the length.
const char16_t* VideoGridRows::keep(const QString& text) {
    const qsizetype length = text.size();
    if (length == 0) return nullptr;
    // A text is never split: with 32,760 of 32,768 units used, one of 10 opens a new block. A text
    // longer than a block gets one of its own length.
    if (_blockUsed + length > _blockSize) {
        _blockSize = std::max(kBlockChars, length);
        _blocks.push_back(std::make_unique<char16_t[]>(size_t(_blockSize)));
        _blockUsed = 0;
    }
    char16_t* at = _blocks.back().get() + _blockUsed;
    std::memcpy(at, text.utf16(), size_t(length) * sizeof(char16_t));
    _blockUsed += length;
    return at;
}

void VideoGridRows::append(const VideoItem& item) {
    Row row;
    _ids << item.id;
    if (!_idsMayRepeat) {
        const size_t hash = qHash(item.id);
        const qsizetype before = _idHashes.size();
        _idHashes.insert(hash);
        // No growth means that the hash was already present, from the same id or from another with
        // an equal hash. The ids then may repeat, and the set is released as it has nothing more
        // to tell.
        if (_idHashes.size() == before) {
            _idsMayRepeat = true;
            _idHashes = QSet<size_t>();
        }
    }
    // One name is stored per row; the flag lets item put it back into the field it came from.
    const bool fileTitle = item.title.isEmpty();
    const QString& name = fileTitle ? item.fileTitle : item.title;
    row.name = keep(name);
    row.nameLength = quint32(name.size());
    for (const FlagMember& kept : kFlagMembers)
        if (item.*kept.member) row.flags |= kept.flag;
    if (fileTitle) row.flags |= kTitleIsFileTitle;
    // The bit tells a stored 0 from a missing value.
    const auto fact = [&row](const std::optional<qint64>& value, qint64& into, quint32 flag) {
        if (!value) return;
        into = *value;
        row.flags |= flag;
    };
    fact(item.durationMs, row.durationMs, kDuration);
    fact(item.width, row.width, kWidth);
    fact(item.height, row.height, kHeight);
    fact(item.year, row.year, kYear);
    fact(item.rankDaily, row.ranks[0], kRankDaily);
    fact(item.rankWeekly, row.ranks[1], kRankWeekly);
    fact(item.rankMonthly, row.ranks[2], kRankMonthly);
    if (item.score) {
        row.score = *item.score;
        row.flags |= kScore;
    }
    row.size = item.size;
    row.mediaType = shared(item.mediaType);
    row.videoCodec = shared(item.videoCodec);
    row.series = shared(item.series);
    // Cards show the first genre only, and only a text.
    if (!item.genres.isEmpty() && item.genres.json().at(0).is_string()) row.genre = shared(item.genres.at(0));
    const bool picture = item.mediaType == QLatin1String("image");
    // Rows with neither a code nor a picture spare this allocation. A video with a code comes back
    // with an empty path.
    if (item.code || picture) row.extra = std::make_unique<Extra>(Extra{item.code, picture ? item.path : QString()});
    _rows.push_back(std::move(row));
}

void VideoGridRows::setWatched(qsizetype row, bool watched) {
    quint32& flags = _rows.at(size_t(row)).flags;
    flags = watched ? flags | kWatched : flags & ~quint32(kWatched);
}

// Restores only what append kept, so at most one genre returns and unkept fields hold their
// defaults.
VideoItem VideoGridRows::item(qsizetype index) const {
    const Row& row = _rows.at(size_t(index));
    const auto on = [&row](quint32 flag) { return (row.flags & flag) != 0; };
    const auto fact = [&on](qint64 value, quint32 flag) { return on(flag) ? std::optional<qint64>(value) : std::nullopt; };
    VideoItem item;
    item.id = _ids.at(index);
    (on(kTitleIsFileTitle) ? item.fileTitle : item.title) = QString::fromUtf16(row.name, row.nameLength);
    item.mediaType = sharedText(row.mediaType).value_or(QString());
    item.videoCodec = sharedText(row.videoCodec);
    item.series = sharedText(row.series);
    if (const auto genre = sharedText(row.genre)) item.genres = LazyList<QString>::of({*genre});
    item.durationMs = fact(row.durationMs, kDuration);
    item.width = fact(row.width, kWidth);
    item.height = fact(row.height, kHeight);
    item.year = fact(row.year, kYear);
    item.rankDaily = fact(row.ranks[0], kRankDaily);
    item.rankWeekly = fact(row.ranks[1], kRankWeekly);
    item.rankMonthly = fact(row.ranks[2], kRankMonthly);
    if (on(kScore)) item.score = row.score;
    item.size = row.size;
    for (const FlagMember& kept : kFlagMembers) item.*kept.member = on(kept.flag);
    if (row.extra) {
        item.code = row.extra->code;
        item.path = row.extra->path;
    }
    return item;
}

}  // namespace nas
