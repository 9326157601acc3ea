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

}  // namespace

std::string decodeUtf8Lenient(const char* data, std::size_t size) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            out.push_back(char(lead));
            ++i;
            continue;
        }
        unsigned char lo, hi;
        const int need = sequenceLength(lead, lo, hi);
        if (need == 0) {
            out.append(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int have = 0;
        while (have < need && j < size) {
            const unsigned char b = s[j];
            const bool ok = have == 0 ? inRange(b, lo, hi) : inRange(b, 0x80, 0xBF);
            if (!ok) break;
            ++have;
            ++j;
        }
        if (have == need) out.append(data + i, j - i);
        else out.append(kReplacement);  // the maximal subpart [i, j) is replaced as one unit
        i = j;
    }
    return out;
}

std::string decodeUtf8Lenient(const QByteArray& bytes) { return decodeUtf8Lenient(bytes.constData(), std::size_t(bytes.size())); }

}  // namespace nas
