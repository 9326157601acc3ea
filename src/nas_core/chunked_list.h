#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace nas {

// A list of rows that grows at its end one block at a time. Appending never moves the rows already there: a plain
// vector of 100,000 rows that outgrows its block copies them all into a fresh block twice as large and touches
// every page of it, a stall of tens of milliseconds on the event loop for each page of rows that crosses a power
// of two. Unused room is at most one block. Every block but the last holds exactly kBlockRows rows.
template <class T>
class ChunkedList {
public:
    static constexpr std::size_t kBlockRows = 1024;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;
        using List = std::conditional_t<Const, const ChunkedList, ChunkedList>;

        Iterator() = default;
        Iterator(List* list, std::size_t at) : _list(list), _at(at) {}
        operator Iterator<true>() const requires(!Const) { return {_list, _at}; }

        reference operator*() const { return (*_list)[_at]; }
        pointer operator->() const { return &(*_list)[_at]; }
        reference operator[](difference_type n) const { return (*_list)[std::size_t(difference_type(_at) + n)]; }
        Iterator& operator++() { return ++_at, *this; }
        Iterator operator++(int) { return {_list, _at++}; }
        Iterator& operator--() { return --_at, *this; }
        Iterator operator--(int) { return {_list, _at--}; }
        Iterator& operator+=(difference_type n) { return _at = std::size_t(difference_type(_at) + n), *this; }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return difference_type(a._at) - difference_type(b._at); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._at == b._at; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a._at <=> b._at; }

    private:
        List* _list = nullptr;
        std::size_t _at = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = T;
    using size_type = std::size_t;

    ChunkedList() = default;
    // Takes the rows of `rows` in their order.
    explicit ChunkedList(std::vector<T>&& rows) { append(std::move(rows)); }

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](std::size_t i) { return _blocks[i / kBlockRows][i % kBlockRows]; }
    const T& operator[](std::size_t i) const { return _blocks[i / kBlockRows][i % kBlockRows]; }
    const T& at(std::size_t i) const {
        if (i >= _size) throw std::out_of_range("ChunkedList::at");
        return (*this)[i];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[_size - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, _size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, _size}; }

    void push_back(T row) {
        if (_blocks.empty() || _blocks.back().size() == kBlockRows) {
            _blocks.emplace_back();
            _blocks.back().reserve(kBlockRows);
        }
        _blocks.back().push_back(std::move(row));
        ++_size;
    }
    // Moves the rows of `rows` to the end, in their order.
    void append(std::vector<T>&& rows) {
        for (T& row : rows) push_back(std::move(row));
    }
    void clear() {
        _blocks.clear();
        _size = 0;
    }
    // Takes out the rows for which `drop` holds; the others keep their order.
    template <class Drop>
    void eraseIf(Drop drop) {
        ChunkedList kept;
        for (auto& block : _blocks)
            for (T& row : block)
                if (!drop(std::as_const(row))) kept.push_back(std::move(row));
        *this = std::move(kept);
    }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

private:
    std::vector<std::vector<T>> _blocks;
    std::size_t _size = 0;
};

}  // namespace nas
