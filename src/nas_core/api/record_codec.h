/*
 * Turns JSON objects into plain structs and back by walking each struct's field list at compile
 * time. readRecord, writeRecord and debugRecord unfold the list and call one helper per field, and
 * the helper picks the Codec for the member's type. Nested records and lists of records go back
 * through the record's own fromJson and toJson, so the walk recurses. Mismatches surface as
 * RecordTypeError, with each level adding its place to the message on the way out.
 */
#pragma once

// The bodies of the record reader, writer and debug text (see record.h). Only the units that compile a family's
// records (NAS_DEFINE_RECORD / NAS_DEFINE_BODY) and the few generic readers include this.

#include "nas_core/api/errors.h"
#include "nas_core/api/record.h"

#include <QString>

#include <cmath>
#include <limits>

namespace nas {

namespace record_detail {

// Must never return: readField dereferences its value pointer right after the call that reports a
// missing key.
[[noreturn]] void throwTypeError(const char* record, const char* key, const char* expected, const Json& got);
[[noreturn]] void rethrowNested(const char* record, const char* key, const RecordTypeError& inner);
const Json* findMember(const Json& object, const char* key, std::size_t& hint);
void appendDebugValue(QString& out, const Json& value);

}  // namespace record_detail

template <RecordType R> R readRecord(const Json& json);
template <RecordType R> Json writeRecord(const R& record);
template <RecordType R> QString debugRecord(const R& record);

// How one member type is read, written and shown in debug text.
template <class T, class = void>
struct Codec;

// In each codec, read returns false on a type mismatch and leaves the error to the caller, which
// quotes kName as the expected type. The primary template has no body, so a member type without a
// specialization fails to compile.
template <>
struct Codec<qint64> {
    static constexpr const char* kName = "int";
    static bool read(const Json& j, qint64& out) {
        if (!isJsonInt(j)) return false;
        out = j.get<qint64>();
        return true;
    }
    static Json write(qint64 v) { return Json(std::int64_t(v)); }
};

template <>
struct Codec<int> {
    static constexpr const char* kName = "int";
    static bool read(const Json& j, int& out) {
        if (!isJsonInt(j)) return false;
        // Fetched in 64 bits and compared before narrowing, so 2147483648 is refused instead of
        // turning into another number.
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = int(v);
        return true;
    }
    static Json write(int v) { return Json(std::int64_t(v)); }
};

template <>
struct Codec<double> {
    static constexpr const char* kName = "double";
    static bool read(const Json& j, double& out) {
        if (!j.is_number()) return false;
        out = j.get<double>();
        return true;
    }
    static Json write(double v) { return Json(v); }
};

template <>
struct Codec<bool> {
    static constexpr const char* kName = "bool";
    static bool read(const Json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
    static Json write(bool v) { return Json(v); }
};

template <>
struct Codec<QString> {
    static constexpr const char* kName = "string";
    static bool read(const Json& j, QString& out) {
        if (!j.is_string()) return false;
        out = jsonString(j);
        return true;
    }
    static Json write(const QString& v) { return jsonOf(v); }
};

template <>
struct Codec<JsonObject> {
    static constexpr const char* kName = "object";
    static bool read(const Json& j, JsonObject& out) {
        if (!j.is_object()) return false;
        out = JsonObject(j);
        return true;
    }
    static Json write(const JsonObject& v) { return v.json(); }
};

template <>
struct Codec<Json> {
    static constexpr const char* kName = "any";
    static bool read(const Json& j, Json& out) {
        out = j;
        return true;
    }
    static Json write(const Json& v) { return v; }
};

template <class T>
struct Codec<LazyList<T>> {
    static constexpr const char* kName = "array";
    static bool read(const Json& j, LazyList<T>& out) {
        if (!j.is_array()) return false;
        // Only the array itself is checked here; a wrong element shows up later, when
        // readLazyElement is called for it.
        out = LazyList<T>::fromJson(j);
        return true;
    }
    static Json write(const LazyList<T>& v) { return v.json(); }
};

// A nested record goes through its own compiled reader and writer, so that it is instantiated once.
template <RecordType R>
struct Codec<R> {
    static constexpr const char* kName = "object";
    static bool read(const Json& j, R& out) {
        // Checked before fromJson so that the caller reports the mismatch under the outer record's
        // key; readRecord's own check would name only the inner record.
        if (!j.is_object()) return false;
        out = R::fromJson(j);
        return true;
    }
    static Json write(const R& v) { return v.toJson(); }
};

template <RecordType R>
struct Codec<std::vector<R>> {
    static constexpr const char* kName = "array";
    static bool read(const Json& j, std::vector<R>& out) {
        if (!j.is_array()) return false;
        out.clear();
        out.reserve(j.size());
        std::size_t index = 0;
        for (const auto& element : j) {
            // Thrown here rather than returned as false, because only this loop knows the index of
            // the offending element.
            if (!element.is_object())
                throw RecordTypeError(QStringLiteral("%1[%2]: expected object, got %3")
                                          .arg(QString::fromUtf8(R::kRecordName)).arg(index).arg(QString::fromUtf8(jsonTypeName(element))));
            try {
                out.push_back(R::fromJson(element));
            } catch (const RecordTypeError& e) {
                // Puts the zero-based index in front of the element's own message; readField then
                // adds the outer record and key.
                throw RecordTypeError(QStringLiteral("[%1] %2").arg(index).arg(e.message()));
            }
            ++index;
        }
        return true;
    }
    static Json write(const std::vector<R>& v) {
        Json out = Json::array();
        for (const auto& r : v) out.push_back(r.toJson());
        return out;
    }
};

// Plain lists of scalars, for request bodies that callers fill in memory (answers use LazyList).
template <class T>
    requires(!RecordType<T>)
struct Codec<std::vector<T>> {
    static constexpr const char* kName = "array";
    static bool read(const Json& j, std::vector<T>& out) {
        if (!j.is_array()) return false;
        out.clear();
        for (const auto& element : j) {
            T value{};
            // One wrong element rejects the whole list, and the caller learns neither its index
            // nor its type. `out` then holds the elements read so far, so it must not be used
            // after false.
            if (!Codec<T>::read(element, value)) return false;
            out.push_back(std::move(value));
        }
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<T>::write(e));
        return out;
    }
};

// Lists of scalars and raw objects need their element type to be checked lazily.
template <class T>
T readLazyElement(const Json& element, qsizetype index) {
    T out{};
    // A null element fails as well, unless T is Json: lists have no notion of an unset element.
    if (!Codec<T>::read(element, out))
        throw RecordTypeError(QStringLiteral("list element %1: expected %2, got %3")
                                  .arg(index).arg(QString::fromUtf8(Codec<T>::kName), QString::fromUtf8(jsonTypeName(element))));
    return out;
}

template <class T>
Json writeLazyElement(const T& value) { return Codec<T>::write(value); }

namespace record_detail {

// Reads one member and moves the shared hint along. There are three cases: an optional member may
// be absent, a Json member takes anything, and any other member must be present with the right
// type.
template <class R, class M>
void readField(const Json& object, std::size_t& hint, R& record, const Field<R, M>& f) {
    const Json* value = findMember(object, f.key, hint);
    M& target = record.*(f.member);
    if constexpr (IsOptional<M>::value) {
        using Inner = typename M::value_type;
        // Null is caught before the codec runs, so even an optional Json member reads an explicit
        // null as unset.
        if (!value || value->is_null()) {
            target.reset();
            return;
        }
        // Read into a local first, so the optional is only set once the value has passed its
        // codec.
        Inner inner{};
        try {
            if (!Codec<Inner>::read(*value, inner)) throwTypeError(R::kRecordName, f.key, Codec<Inner>::kName, *value);
        } catch (const RecordTypeError& e) {
            rethrowNested(R::kRecordName, f.key, e);
        }
        target = std::move(inner);
    } else if constexpr (std::is_same_v<M, Json>) {
        // An "any" member takes whatever came, and a missing key is simply null.
        target = value ? *value : Json(nullptr);
    } else {
        // Passing a null Json makes throwTypeError word the absent key as "missing or null".
        if (!value) throwTypeError(R::kRecordName, f.key, Codec<M>::kName, Json());
        try {
            if (!Codec<M>::read(*value, target)) throwTypeError(R::kRecordName, f.key, Codec<M>::kName, *value);
        } catch (const RecordTypeError& e) {
            rethrowNested(R::kRecordName, f.key, e);
        }
    }
}

// A fixed member has no struct member to fill, so a value that arrives under its key is neither
// looked up nor checked.
template <class R, class V>
void readField(const Json&, std::size_t&, R&, const FixedField<V>&) {}

template <class R, class M>
void writeField(Json& out, const R& record, const Field<R, M>& f) {
    const M& value = record.*(f.member);
    if constexpr (IsOptional<M>::value) {
        if (!value) {
            // kWriteNull wins over everything, then kOmitUnset, then the kind of record. With no
            // flags, an unset member becomes null in an answer record and is left out of a body;
            // with both flags it is written as null.
            const bool writeNull = (f.flags & kWriteNull) || (!(f.flags & kOmitUnset) && !R::kIsBody);
            if (writeNull) out.push_back({f.key, Json(nullptr)});
            return;
        }
        out.push_back({f.key, Codec<typename M::value_type>::write(*value)});
    } else {
        // Json's push_back takes a two-element list as key and value only when `out` is already an
        // object, which writeRecord ensures.
        out.push_back({f.key, Codec<M>::write(value)});
    }
}

template <class R, class V>
void writeField(Json& out, const R&, const FixedField<V>& f) {
    out.push_back({f.key, Json(f.value)});
}

template <class R, class M>
void debugField(QString& out, const R& record, const Field<R, M>& f) {
    // The text ends in '{' only before the first member, so the separator goes between members and
    // not in front of them.
    if (!out.endsWith('{')) out += QStringLiteral(", ");
    out += QString::fromUtf8(f.key) + QStringLiteral(": ");
    // Tested before the value is looked at, so an unset secret also shows as <redacted> and the
    // text does not tell whether one was set.
    if (f.flags & kSecret) {
        out += QStringLiteral("<redacted>");
        return;
    }
    const M& value = record.*(f.member);
    if constexpr (IsOptional<M>::value) {
        if (!value) out += QStringLiteral("null");
        else appendDebugValue(out, Codec<typename M::value_type>::write(*value));
    } else if constexpr (RecordType<M>) {
        out += value.debugString();
    } else {
        appendDebugValue(out, Codec<M>::write(value));
    }
}

// Fixed members are left out of the debug text, since their value is the same for every instance.
template <class R, class V>
void debugField(QString&, const R&, const FixedField<V>&) {}

}  // namespace record_detail

template <RecordType R>
R readRecord(const Json& json) {
    // The null key makes the message name just the record, as there is no member to blame yet.
    if (!json.is_object()) record_detail::throwTypeError(R::kRecordName, nullptr, "object", json);
    // Filled in place and handed out only when every field has been read; if a field throws, the
    // half-filled record is discarded.
    R record{};
    std::size_t hint = 0;
    // The comma fold runs left to right, so fields are read in list order. The hint relies on
    // this: an answer whose members come in the same order needs no searching. The first bad field
    // ends the read.
    std::apply([&](const auto&... f) { (record_detail::readField(json, hint, record, f), ...); }, R::fields());
    return record;
}

template <RecordType R>
Json writeRecord(const R& record) {
    // Starting from an object rather than a null value keeps push_back adding members, and gives
    // {} when nothing is written.
    Json out = Json::object();
    std::apply([&](const auto&... f) { (record_detail::writeField(out, record, f), ...); }, R::fields());
    return out;
}

// Text for logs and debugging: secret members show as <redacted>.
template <RecordType R>
QString debugRecord(const R& record) {
    // Produces text such as VideoWatchResponse{updated: 3, items: 12}: keys stand without quotes,
    // unlike in JSON.
    QString out = QString::fromUtf8(R::kRecordName) + QStringLiteral("{");
    std::apply([&](const auto&... f) { (record_detail::debugField(out, record, f), ...); }, R::fields());
    out += QStringLiteral("}");
    return out;
}

}  // namespace nas

// The compiled members of a request body: its writer and debug text. Used once per body, in its family's .cpp.
// (maybe_unused: a record local to one unit, as in tests, need not use all three.)
#define NAS_DEFINE_BODY(T)                                                                 \
    [[maybe_unused]] ::nas::Json T::toJson() const { return ::nas::writeRecord(*this); }  \
    [[maybe_unused]] QString T::debugString() const { return ::nas::debugRecord(*this); }

// The compiled members of an answer record: its reader, writer and debug text.
#define NAS_DEFINE_RECORD(T)                                                               \
    NAS_DEFINE_BODY(T)                                                                     \
    [[maybe_unused]] T T::fromJson(const ::nas::Json& json) { return ::nas::readRecord<T>(json); }
