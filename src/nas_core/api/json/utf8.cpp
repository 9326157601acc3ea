#include "nas_core/api/json/utf8.h"

namespace nas {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) { return b >= lo && b <= hi; }

// Number of continuation bytes a lead byte asks for and the allowed range of the first one; 0 when invalid.
int sequenceLength(unsigned char lead, unsigned char& lo, unsigned char& hi) {
    lo = 0x80;
    hi = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) return 1;
    if (lead == 0xE0) { lo = 0xA0; return 2; }
    if (inRange(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF) return 2;
    if (lead == 0xED) { hi = 0x9F; return 2; }
    if (lead == 0xF0) { lo = 0x90; return 3; }
    if (inRange(lead, 0xF1, 0xF3)) return 3;
    if (lead == 0xF4) { hi = 0x8F; return 3; }
    return 0;
}

// From the non-ASCII lead byte at s[i]: the end of the maximal subpart that starts there, and whether it is a
// complete, well-formed sequence.
std::size_t subpartEnd(const unsigned char* s, std::size_t i, std::size_t size, bool& complete) {
    unsigned char lo, hi;
    const int need = sequenceLength(s[i], lo, hi);
    complete = false;
    if (need == 0) return i + 1;
    std::size_t j = i + 1;
    int have = 0;
    while (have < need && j < size) {
        const bool ok = have == 0 ? inRange(s[j], lo, hi) : inRange(s[j], 0x80, 0xBF);
        if (!ok) break;
        ++have;
        ++j;
    }
    complete = have == need;
    return j;
}

}  // namespace

bool isValidUtf8(const char* data, std::size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < size) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        bool complete;
        i = subpartEnd(s, i, size, complete);
        if (!complete) return false;
    }
    return true;
}

std::string decodeUtf8Lenient(const char* data, std::size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        if (s[i] < 0x80) {
            out.push_back(char(s[i]));
            ++i;
            continue;
        }
        bool complete;
        const std::size_t end = subpartEnd(s, i, size, complete);
        if (complete) out.append(data + i, end - i);
        else out.append(kReplacement);  // the maximal subpart [i, end) is replaced as one unit
        i = end;
    }
    return out;
}

std::string decodeUtf8Lenient(const QByteArray& bytes) { return decodeUtf8Lenient(bytes.constData(), std::size_t(bytes.size())); }

}  // namespace nas
