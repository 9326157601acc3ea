/*
 * Formats a double by taking its shortest round-trip digits and exponent from std::to_chars and
 * then placing the decimal point itself.
 */
#include "nas_core/api/json/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace nas {

std::string formatDouble(double value) {
    // Negative zero equals 0, so only signbit can keep its sign.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]xx
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    // Parsing drops the padding zero of the exponent: "e-07" gives -7, later written as e-7.
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits.push_back(c);

    std::string out = negative ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e21) {
        const int pointPos = exponent + 1;  // digits before the decimal point
        // 0.00012 has digits 12 and exponent -4, so pointPos is -3 and three zeros follow "0.".
        if (pointPos <= 0) {
            out += "0.";
            out.append(std::size_t(-pointPos), '0');
            // 1500 has digits 15 and pointPos 4: two zeros fill it up to 1500, then ".0" marks it
            // as a double.
            out += digits;
        } else if (std::size_t(pointPos) >= digits.size()) {
            out += digits;
            out.append(std::size_t(pointPos) - digits.size(), '0');
            out += ".0";
        } else {
            // 1234.5 has digits 12345 and pointPos 4, which splits them into 1234 and 5.
            out += digits.substr(0, std::size_t(pointPos));
            out += '.';
            out += digits.substr(std::size_t(pointPos));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(exponent));
    return out;
}

QString formatDoubleText(double value) { return QString::fromStdString(formatDouble(value)); }

}  // namespace nas
