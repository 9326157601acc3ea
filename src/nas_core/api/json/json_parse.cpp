/*
 * Parses JSON text into a Json value through nlohmann's SAX interface. DomBuilder receives the
 * parser's events, keeps a stack of open containers and appends each value to the innermost one;
 * an object's duplicate keys are folded when it closes. Depth is limited, and parse failures leave
 * as FormatError. Byte input is checked for UTF-8 first.
 */
#include "nas_core/api/json/json_parse.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/utf8.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace nas {
namespace {

// Builds the value directly: members are appended without the ordered map's linear duplicate search (which would
// make a hostile object with many members quadratic); duplicates are folded once the object is complete.
class DomBuilder final : public nlohmann::json_sax<Json> {
public:
    Json root;
    QString error;

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool v) override { return put(Json(v)); }
    // nlohmann reports negative integers here and the others as unsigned; an integer too large for
    // 64 bits arrives as a float.
    bool number_integer(number_integer_t v) override { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
    // The parser hands over its buffer by non-const reference, so the text can be moved out
    // instead of copied.
    bool string(string_t& v) override { return put(Json(std::move(v))); }
    bool binary(binary_t&) override { return fail(QStringLiteral("binary values are not JSON")); }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool key(string_t& k) override {
        _keys.back() = std::move(k);
        return true;
    }
    bool end_object() override {
        // Must run before close(), which pops the pointer to this object.
        foldDuplicateKeys(*_stack.back());
        return close();
    }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        return fail(QStringLiteral("invalid JSON at byte %1: %2").arg(position).arg(QString::fromUtf8(ex.what())));
    }

private:
    // Pointers into root, outermost first. They stay valid because a container grows only while it
    // is innermost, so no vector holding an open child is reallocated.
    std::vector<Json*> _stack;
    // Runs parallel to _stack: one pending member name per open container, unused for arrays.
    std::vector<std::string> _keys;

    bool fail(QString message) {
        // The first message wins; returning false makes the parser stop.
        if (error.isEmpty()) error = std::move(message);
        return false;
    }

    // Returns the address of the stored value, which open() pushes as the new innermost container.
    // The SAX handlers use the non-null pointer as true.
    Json* put(Json&& value) {
        if (_stack.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *_stack.back();
        if (parent.is_array()) {
            auto& arr = *parent.get_ptr<Json::array_t*>();
            arr.push_back(std::move(value));
            return &arr.back();
        }
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(*parent.get_ptr<Json::object_t*>());
        // The pending key is moved out, which is fine because key() assigns a new one before the
        // next member.
        members.emplace_back(std::move(_keys.back()), std::move(value));
        return &members.back().second;
    }

    bool open(Json&& container) {
        // Checked before anything is stored. Exactly kMaxJsonDepth open containers are allowed;
        // one more fails, while scalars do not count.
        if (int(_stack.size()) >= kMaxJsonDepth) return fail(QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxJsonDepth));
        Json* slot = put(std::move(container));
        if (!slot) return false;
        _stack.push_back(slot);
        _keys.emplace_back();
        return true;
    }

    bool close() {
        _stack.pop_back();
        _keys.pop_back();
        return true;
    }

    static void foldDuplicateKeys(Json& object) {
        auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(*object.get_ptr<Json::object_t*>());
        if (members.size() < 2) return;
        // The views point at keys inside members, which does not change during this scan. Objects
        // without duplicates therefore need no key copies.
        std::unordered_map<std::string_view, std::size_t> firstIndex;
        firstIndex.reserve(members.size());
        bool duplicates = false;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (!firstIndex.emplace(members[i].first, i).second) duplicates = true;
        if (!duplicates) return;
        // Same result as the library's own parser: the first position keeps the last value.
        Json::object_t folded;
        auto& out = static_cast<std::vector<std::pair<const std::string, Json>>&>(folded);
        std::unordered_map<std::string, std::size_t> slot;
        // For {"a":1,"b":2,"a":3}, a gets slot 0 and b slot 1; the second a overwrites slot 0,
        // giving {"a":3,"b":2}.
        for (auto& [k, v] : members) {
            auto [it, fresh] = slot.emplace(k, out.size());
            if (fresh) out.emplace_back(k, std::move(v));
            else out[it->second].second = std::move(v);
        }
        object = Json(std::move(folded));
    }
};

}  // namespace

Json parseJson(std::string_view text) {
    DomBuilder builder;
    bool ok = false;
    try {
        // The final true asks for strict parsing: text left after the first value is an error.
        ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
    } catch (const std::exception& ex) {
        throw FormatError(QStringLiteral("invalid JSON: %1").arg(QString::fromUtf8(ex.what())));
    }
    if (!ok) throw FormatError(builder.error.isEmpty() ? QStringLiteral("invalid JSON") : builder.error);
    return std::move(builder.root);
}

Json parseJsonBytes(const QByteArray& bytes) {
    // Valid bytes are parsed in place, without a copy. Others are decoded leniently first, because
    // nlohmann's lexer rejects ill-formed UTF-8.
    if (isValidUtf8(bytes.constData(), std::size_t(bytes.size()))) return parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return parseJson(decodeUtf8Lenient(bytes));
}

}  // namespace nas
