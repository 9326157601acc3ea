#pragma once

// The record machinery: a record is a plain struct with a field list; one generic reader and one generic writer
// implement every record rule, so that a record costs its field list and nothing more.
//
//   struct TransferStats {
//       qint64 active = 0;
//       std::optional<QString> name;
//       NAS_RECORD(TransferStats, field("active", &TransferStats::active), field("name", &TransferStats::name))
//   };
//
// Member types and what the reader accepts:
//   qint64 / int        a JSON integer (5.0 fails; a literal beyond 64 bits fails)
//   double              any JSON number (31 reads as 31.0); always written with a fraction
//   bool, QString       only true/false, only a JSON string
//   std::optional<X>    absent or null -> unset; present -> must be an X
//   another record      a JSON object read by that record's reader
//   std::vector<R>      a list of records, every element read at once
//   LazyList<X>         a list of scalars or raw objects, each element tested only when used
//   JsonObject          any JSON object, kept as decoded
//   Json                any JSON value, kept as decoded (a missing key reads as null)
// Keys that the record does not name are ignored.
//
// Answer records (NAS_RECORD) write unset optionals as null; request bodies (NAS_BODY) leave them out and have no
// reader. Field flags change that per member (kOmitUnset, kWriteNull); kSecret redacts the value in debug text
// while toJson writes it unchanged. fixed("key", value) is a member that a body always writes with that value.
//
// The header carries only the field list. A record's reader, writer and debug text are compiled once, in its
// family's .cpp, by NAS_DEFINE_RECORD(T) or NAS_DEFINE_BODY(T) from record_codec.h; a missing line there shows up as
// an undefined T::fromJson or T::toJson at link time. Units that only use records never compile the machinery.

#include "nas_core/api/json/json_value.h"
#include "nas_core/api/lazy_list.h"

#include <QString>

#include <concepts>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace nas {

enum FieldFlag : unsigned {
    kSecret = 1u << 0,     // redacted in debug and log text
    kOmitUnset = 1u << 1,  // writer leaves the member out when unset
    kWriteNull = 1u << 2,  // writer writes null when unset (bodies that write all keys)
};

template <class R, class M>
struct Field {
    const char* key;
    M R::*member;
    unsigned flags;
};

template <class V>
struct FixedField {
    const char* key;
    V value;
};

template <class R, class M>
constexpr Field<R, M> field(const char* key, M R::*member, unsigned flags = 0) { return {key, member, flags}; }

template <class V>
constexpr auto fixed(const char* key, V value) {
    if constexpr (std::is_convertible_v<V, const char*>) return FixedField<const char*>{key, value};
    else return FixedField<V>{key, value};
}

template <class T>
concept RecordType = requires { T::fields(); T::kRecordName; };

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

}  // namespace nas

#define NAS_RECORD_COMMON_(T, IS_BODY, ...)                                                \
    static constexpr const char* kRecordName = #T;                                        \
    static constexpr bool kIsBody = IS_BODY;                                              \
    static auto fields() {                                                                \
        using namespace ::nas;                                                            \
        return std::tuple{__VA_ARGS__};                                                   \
    }                                                                                     \
    ::nas::Json toJson() const;                                                           \
    QString debugString() const;                                                          \
    bool operator==(const T&) const = default;

// An answer record: strict reader, writer that writes unset optionals as null.
#define NAS_RECORD(T, ...)                                                                 \
    NAS_RECORD_COMMON_(T, false, __VA_ARGS__)                                              \
    static T fromJson(const ::nas::Json& json);

// A request body: writer only; unset optionals are left out.
#define NAS_BODY(T, ...) NAS_RECORD_COMMON_(T, true, __VA_ARGS__)
