#pragma once

#include "features/photo/library/photo_timeline_rules.h"
#include "nas_core/api/models/photo_items.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace nas {

// The timeline's items, held compactly: a hundred thousand of them are about 9 MB instead of 35. An item is a row of
// numbers; the texts that repeat (library, type, kind, live kind and the folder part of the path) are kept once in
// a table and named by their number there, and the id and the file name are packed into the row's block (one byte
// a character when they fit in Latin-1). Reading an item gives back a PhotoItem equal to the one appended.
//
// Like a list that grows a block at a time: appending never moves the rows already there, and unused room is at
// most one block.
class PhotoItemList {
public:
    static constexpr std::size_t kBlockRows = 1024;

    // Gives the items by value, in order.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = PhotoItem;
        using difference_type = std::ptrdiff_t;
        using reference = PhotoItem;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const PhotoItemList* list, std::size_t at) : _list(list), _at(at) {}
        PhotoItem operator*() const { return (*_list)[_at]; }
        PhotoItem operator[](difference_type n) const { return (*_list)[std::size_t(difference_type(_at) + n)]; }
        const_iterator& operator++() { return ++_at, *this; }
        const_iterator operator++(int) { return {_list, _at++}; }
        const_iterator& operator--() { return --_at, *this; }
        const_iterator operator--(int) { return {_list, _at--}; }
        const_iterator& operator+=(difference_type n) { return _at = std::size_t(difference_type(_at) + n), *this; }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return difference_type(a._at) - difference_type(b._at); }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a._at == b._at; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a._at <=> b._at; }

    private:
        const PhotoItemList* _list = nullptr;
        std::size_t _at = 0;
    };
    using iterator = const_iterator;
    using value_type = PhotoItem;
    using size_type = std::size_t;

    PhotoItemList();
    explicit PhotoItemList(std::vector<PhotoItem>&& items) : PhotoItemList() { append(std::move(items)); }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    PhotoItem operator[](std::size_t i) const;
    PhotoItem at(std::size_t i) const;  // throws std::out_of_range past the end
    PhotoItem front() const { return (*this)[0]; }
    PhotoItem back() const { return (*this)[_size - 1]; }
    // What the media-type filter reads of an item, without making the item.
    PhotoMediaShape mediaShapeAt(std::size_t i) const;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, _size}; }

    void push_back(const PhotoItem& item);
    void append(std::vector<PhotoItem>&& items);
    void clear() { *this = PhotoItemList(); }
    // Takes out the items for which `drop` holds; the others keep their order.
    template <class Drop>
    void eraseIf(Drop drop) {
        PhotoItemList kept;
        for (std::size_t i = 0; i < _size; ++i) {
            PhotoItem item = (*this)[i];
            if (!drop(std::as_const(item))) kept.push_back(item);
        }
        *this = std::move(kept);
    }
    std::vector<PhotoItem> toVector() const;

private:
    // One item: its numbers, where its id and file name start in the block's packed texts, and its shared texts.
    struct Row {
        qint64 takenAt = 0;
        qint64 size = 0;
        qint64 width = 0;
        qint64 height = 0;
        qint64 durationMs = 0;
        std::uint32_t textsAt = 0;  // the id, then the file name
        std::uint32_t folder = 0;
        std::uint32_t library = 0;
        std::uint32_t mime = 0;
        std::uint32_t kind = 0;
        std::uint32_t live = 0;
        std::uint8_t flags = 0;
    };
    struct Block {
        std::vector<Row> rows;
        std::vector<char> texts;
    };

    std::uint32_t _share(const QString& text);
    const Row& _row(std::size_t i) const { return _blocks[i / kBlockRows].rows[i % kBlockRows]; }

    std::vector<Block> _blocks;
    std::size_t _size = 0;
    std::vector<QString> _shared;  // 0 is the empty text
    QHash<QString, std::uint32_t> _sharedIds;
};

}  // namespace nas
