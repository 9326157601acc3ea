/*
 * Holds the parts of the record machinery that do not depend on a record type: error wording, key
 * lookup and debug output, which the templates in record_codec.h call. It also instantiates the
 * list element readers and writers for a fixed set of types.
 */
#include "nas_core/api/record_codec.h"

#include "nas_core/api/json/json_writer.h"

#include <cstring>

namespace nas::record_detail {

// A null key means that the value itself was no object, so the message names the record alone.
// With a key, a null value stands for both an absent member and an explicit null.
void throwTypeError(const char* record, const char* key, const char* expected, const Json& got) {
    const QString where = key ? QStringLiteral("%1.%2").arg(QString::fromUtf8(record), QString::fromUtf8(key)) : QString::fromUtf8(record);
    const QString actual = key && got.is_null() ? QStringLiteral("missing or null") : QString::fromUtf8(jsonTypeName(got));
    throw RecordTypeError(QStringLiteral("%1: expected %2, got %3").arg(where, QString::fromUtf8(expected), actual));
}

void rethrowNested(const char* record, const char* key, const RecordTypeError& inner) {
    throw RecordTypeError(QStringLiteral("%1.%2 > %3").arg(QString::fromUtf8(record), QString::fromUtf8(key), inner.message()));
}

// The hint is the index after the last hit, and a miss leaves it unchanged. Fields a, b, c against
// members a, x, b, c: a hits at 0, b fails at 1 and is found by search at 2, c hits at 3. The
// result points into `object` and must not outlive it.
const Json* findMember(const Json& object, const char* key, std::size_t& hint) {
    // Servers usually send members in the record's order: try the next position before searching.
    const auto& members = static_cast<const std::vector<std::pair<const std::string, Json>>&>(*object.get_ptr<const Json::object_t*>());
    const std::size_t n = members.size();
    if (hint < n && members[hint].first == key) return &members[hint++].second;
    for (std::size_t i = 0; i < n; ++i) {
        if (members[i].first == key) {
            hint = i + 1;
            return &members[i].second;
        }
    }
    return nullptr;
}

void appendDebugValue(QString& out, const Json& value) {
    // A value that cannot be written is replaced by a marker, so that producing debug text does
    // not fail because of it.
    try {
        out += QString::fromStdString(writeJson(value));
    } catch (const std::exception&) {
        out += QStringLiteral("<unprintable>");
    }
}

}  // namespace nas::record_detail

namespace nas {

// Units that see only a declaration of these templates link against the instantiations here; a
// further element type used that way needs a line in both groups.
template QString readLazyElement<QString>(const Json&, qsizetype);
template qint64 readLazyElement<qint64>(const Json&, qsizetype);
template double readLazyElement<double>(const Json&, qsizetype);
template bool readLazyElement<bool>(const Json&, qsizetype);
template JsonObject readLazyElement<JsonObject>(const Json&, qsizetype);
template Json readLazyElement<Json>(const Json&, qsizetype);
template Json writeLazyElement<QString>(const QString&);
template Json writeLazyElement<qint64>(const qint64&);
template Json writeLazyElement<double>(const double&);
template Json writeLazyElement<bool>(const bool&);
template Json writeLazyElement<JsonObject>(const JsonObject&);
template Json writeLazyElement<Json>(const Json&);

}  // namespace nas
