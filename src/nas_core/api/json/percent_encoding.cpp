/*
 * Percent-encodes text for URLs: one shared encoder works on UTF-8 bytes, and the two public
 * functions differ in the punctuation they keep and in how they write a space.
 */
#include "nas_core/api/json/percent_encoding.h"

#include <string_view>

namespace nas {
namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string encode(const QString& text, std::string_view keep, bool spaceAsPlus) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    std::string out;
    // Worst case, each byte becomes three characters.
    out.reserve(std::size_t(utf8.size()) * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || (c < 0x80 && keep.find(char(c)) != std::string_view::npos)) {
            out += char(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            // Encoded per byte, so é gives %C3%A9. A literal plus in a query becomes %2B and can't
            // be confused with a space.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

std::string encodeQueryComponent(const QString& text) { return encode(text, "-._~", true); }
std::string encodePathSegment(const QString& text) { return encode(text, "-_.!~*'()", false); }

}  // namespace nas
