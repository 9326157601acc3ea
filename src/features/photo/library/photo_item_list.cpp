/*
 * Stores photo items as fixed-size rows plus packed text and builds them again on demand.
 * push_back() splits the path, puts repeating texts into the shared table through _share() and
 * packs the id and file name into the last block. operator[] reverses this, so both must agree on
 * the order of the packed texts and on the flags. Blocks are filled strictly in turn, which lets a
 * plain division find any row.
 */
#include "features/photo/library/photo_item_list.h"

#include <cstring>
#include <stdexcept>

namespace nas {
namespace {

// The kHas bits tell a missing value from a real 0, since a row stores 0 for both.
enum RowFlag : std::uint8_t { kFavorite = 1, kHasWidth = 2, kHasHeight = 4, kHasDuration = 8 };

// A text packed as its length (times two, plus one when it is kept as UTF-16) in 7-bit groups, then its characters:
// one byte each when every one fits in Latin-1, two otherwise.
void packText(std::vector<char>& out, QStringView text) {
    bool wide = false;
    for (QChar c : text) wide = wide || c.unicode() > 0xFF;
    // A Latin-1 text of 100 characters gives 200, written as the bytes 0xC8 and 0x01: the low
    // seven bits with the continue bit, then the rest. Up to 63 characters the head takes one
    // byte. An empty text still writes one 0 byte, because the loop body runs before its test.
    std::uint64_t head = (std::uint64_t(text.size()) << 1) | (wide ? 1 : 0);
    do {
        const auto group = std::uint8_t(head & 0x7F);
        head >>= 7;
        out.push_back(char(group | (head ? 0x80 : 0)));
    } while (head);
    if (wide) {
        const auto* bytes = reinterpret_cast<const char*>(text.utf16());
        out.insert(out.end(), bytes, bytes + text.size() * 2);
    } else {
        for (QChar c : text) out.push_back(char(std::uint8_t(c.unicode())));
    }
}

// Reads the text packed at `at` and moves `at` past it.
QString unpackText(const std::vector<char>& in, std::size_t& at) {
    std::uint64_t head = 0;
    for (int shift = 0;; shift += 7) {
        const auto group = std::uint8_t(in[at++]);
        head |= std::uint64_t(group & 0x7F) << shift;
        if (!(group & 0x80)) break;
    }
    const auto length = qsizetype(head >> 1);
    const char* start = in.data() + at;
    // The length counts UTF-16 units, hence two bytes each. The bytes may start at an odd offset,
    // so they are copied rather than read in place as characters.
    if (head & 1) {
        at += std::size_t(length) * 2;
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), start, std::size_t(length) * 2);
        return text;
    }
    at += std::size_t(length);
    return QString::fromLatin1(start, length);
}

// The folder part of a path (up to and with its last slash) and the file name after it.
std::pair<QStringView, QStringView> splitPath(const QString& path) {
    // Without a slash this is -1, so the folder is empty and the whole path is the name; "a/b.jpg"
    // gives "a/" and "b.jpg". Both views point into `path` and must not outlive it.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {QStringView(path).first(slash + 1), QStringView(path).sliced(slash + 1)};
}

}  // namespace

// Number 0 is taken by the empty text from the start, which _share() relies on when it returns 0
// without a lookup.
PhotoItemList::PhotoItemList() : _shared{QString()} { _sharedIds.insert(QString(), 0); }

std::uint32_t PhotoItemList::_share(const QString& text) {
    if (text.isEmpty()) return 0;
    const auto known = _sharedIds.constFind(text);
    if (known != _sharedIds.cend()) return *known;
    // The next free place in the table. Entries are never removed one by one, so numbers already
    // held by rows stay valid; clear() and eraseIf() start a new table.
    const auto id = std::uint32_t(_shared.size());
    _shared.push_back(text);
    _sharedIds.insert(text, id);
    return id;
}

void PhotoItemList::push_back(const PhotoItem& item) {
    if (_blocks.empty() || _blocks.back().rows.size() == kBlockRows) {
        // A full block's texts grow no more: give back the room kept for their growth.
        if (!_blocks.empty()) _blocks.back().texts.shrink_to_fit();
        _blocks.emplace_back();
        _blocks.back().rows.reserve(kBlockRows);
    }
    Block& block = _blocks.back();
    const auto [folder, name] = splitPath(item.path);
    Row row;
    row.takenAt = item.takenAt;
    row.size = item.size;
    row.width = item.width.value_or(0);
    row.height = item.height.value_or(0);
    row.durationMs = item.durationMs.value_or(0);
    row.flags = std::uint8_t((item.favorite ? kFavorite : 0) | (item.width ? kHasWidth : 0) | (item.height ? kHasHeight : 0) |
                             (item.durationMs ? kHasDuration : 0));
    // Must be read before packing: it is the offset at which this item's id will begin.
    row.textsAt = std::uint32_t(block.texts.size());
    packText(block.texts, item.id);
    packText(block.texts, name);
    row.folder = _share(folder.toString());
    row.library = _share(item.libraryId);
    row.mime = _share(item.mime);
    row.kind = _share(item.mediaKind);
    row.live = _share(item.liveKind);
    block.rows.push_back(row);
    ++_size;
}

void PhotoItemList::append(std::vector<PhotoItem>&& items) {
    for (const PhotoItem& item : items) push_back(item);
    items.clear();
}

PhotoMediaShape PhotoItemList::mediaShapeAt(std::size_t i) const {
    const Row& row = _row(i);
    return {_shared[row.kind], _shared[row.live], _shared[row.mime], row.flags & kHasWidth ? std::optional(row.width) : std::nullopt,
            row.flags & kHasHeight ? std::optional(row.height) : std::nullopt};
}

PhotoItem PhotoItemList::operator[](std::size_t i) const {
    const Row& row = _row(i);
    PhotoItem item;
    item.takenAt = row.takenAt;
    item.size = row.size;
    if (row.flags & kHasWidth) item.width = row.width;
    if (row.flags & kHasHeight) item.height = row.height;
    if (row.flags & kHasDuration) item.durationMs = row.durationMs;
    item.favorite = row.flags & kFavorite;
    item.libraryId = _shared[row.library];
    item.mime = _shared[row.mime];
    item.mediaKind = _shared[row.kind];
    item.liveKind = _shared[row.live];
    // Every block but the last is full, so item 2500 is row 452 of block 2.
    const Block& block = _blocks[i / kBlockRows];
    std::size_t at = row.textsAt;
    item.id = unpackText(block.texts, at);
    // The first unpackText() left `at` just behind the id, where the file name starts; swapping
    // the two reads would swap the texts.
    item.path = _shared[row.folder] + unpackText(block.texts, at);
    return item;
}

PhotoItem PhotoItemList::at(std::size_t i) const {
    if (i >= _size) throw std::out_of_range("PhotoItemList::at");
    return (*this)[i];
}

std::vector<PhotoItem> PhotoItemList::toVector() const {
    std::vector<PhotoItem> out;
    out.reserve(_size);
    for (std::size_t i = 0; i < _size; ++i) out.push_back((*this)[i]);
    return out;
}

}  // namespace nas
