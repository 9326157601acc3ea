#pragma once

#include "nas_core/api/json/json_value.h"

#include <QtGlobal>
#include <vector>

namespace nas {

// A JSON object kept raw for the caller to read (a record member of type "JSON object").
class JsonObject {
public:
    JsonObject() : _json(Json::object()) {}
    explicit JsonObject(Json object) : _json(std::move(object)) {}

    const Json& json() const { return _json; }
    Json& json() { return _json; }
    const Json* operator->() const { return &_json; }
    bool contains(const char* key) const { return _json.contains(key); }
    bool operator==(const JsonObject&) const = default;

private:
    Json _json;
};

template <class T> T readLazyElement(const Json& element, qsizetype index);
template <class T> Json writeLazyElement(const T& value);

// A list of scalars or raw objects from an answer. The array is accepted as it came; each element's type is tested
// only when that element is used, so one bad element fails its use, not the whole answer.
template <class T>
class LazyList {
public:
    LazyList() : _json(Json::array()) {}

    static LazyList fromJson(Json array) {
        LazyList list;
        list._json = std::move(array);
        return list;
    }
    static LazyList of(const std::vector<T>& values) {
        LazyList list;
        for (const auto& v : values) list._json.push_back(writeLazyElement(v));
        return list;
    }

    qsizetype size() const { return qsizetype(_json.size()); }
    bool isEmpty() const { return _json.empty(); }
    // Raises RecordTypeError when the element is not a T.
    T at(qsizetype index) const { return readLazyElement<T>(_json.at(std::size_t(index)), index); }
    T operator[](qsizetype index) const { return at(index); }
    // Every element, tested now.
    std::vector<T> toVector() const {
        std::vector<T> out;
        out.reserve(_json.size());
        for (qsizetype i = 0; i < size(); ++i) out.push_back(at(i));
        return out;
    }
    const Json& json() const { return _json; }
    bool operator==(const LazyList&) const = default;

    class const_iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const LazyList* list, qsizetype i) : _list(list), _i(i) {}
        T operator*() const { return _list->at(_i); }
        const_iterator& operator++() { ++_i; return *this; }
        const_iterator operator++(int) { auto c = *this; ++_i; return c; }
        bool operator==(const const_iterator& o) const { return _i == o._i; }

    private:
        const LazyList* _list = nullptr;
        qsizetype _i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    Json _json;
};

// The element types that lists use are compiled once, in record.cpp.
#define NAS_LAZY_ELEMENT_(T)                                                               \
    extern template T readLazyElement<T>(const Json&, qsizetype);                          \
    extern template Json writeLazyElement<T>(const T&);
NAS_LAZY_ELEMENT_(QString)
NAS_LAZY_ELEMENT_(qint64)
NAS_LAZY_ELEMENT_(double)
NAS_LAZY_ELEMENT_(bool)
NAS_LAZY_ELEMENT_(JsonObject)
NAS_LAZY_ELEMENT_(Json)
#undef NAS_LAZY_ELEMENT_

}  // namespace nas
