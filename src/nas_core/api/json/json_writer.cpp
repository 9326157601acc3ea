/*
 * Turns a JSON tree into compact text by recursion. writeJson starts an empty string, the
 * recursive writer appends each value to it, and writeJsonBytes copies the finished text into a
 * QByteArray. Keys and string values share appendJsonString, so both are escaped alike, while
 * doubles go through formatDouble.
 */
#include "nas_core/api/json/json_writer.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/number_format.h"

#include <cmath>

namespace nas {
namespace {

void write(std::string& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: out += "null"; return;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    case Json::value_t::number_float: {
        const double d = v.get<double>();
        // Tested before formatDouble, which has no form for these. The throw leaves text half
        // built, but writeJson's string is local, so its caller never sees a fragment.
        if (!std::isfinite(d)) throw ArgumentError(QStringLiteral("a JSON number cannot be NaN or infinite"));
        out += formatDouble(d);
        return;
    }
    case Json::value_t::string: appendJsonString(out, v.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            // The comma goes before each element but the first, so an empty array gives [] and no
            // comma trails.
            if (!first) out += ',';
            first = false;
            write(out, e);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.items()) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, k);
            out += ':';
            write(out, e);
        }
        out += '}';
        return;
    }
    // Reached by kinds that JSON text cannot express, such as binary.
    default: throw ArgumentError(QStringLiteral("value has no JSON form"));
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up don't turn negative and pass the c < 0x20 test
        // below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

std::string writeJson(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

QByteArray writeJsonBytes(const Json& value) {
    const std::string s = writeJson(value);
    return QByteArray(s.data(), qsizetype(s.size()));
}

}  // namespace nas
