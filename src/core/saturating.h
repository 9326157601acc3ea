#pragma once

#include <QtNumeric>

#include <limits>

namespace nas {

// Sums and products of 64-bit numbers that stop at the type's limits instead of overflowing: numbers from a
// server can be anything.
inline qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 out = 0;
    if (!qAddOverflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingSub(qint64 a, qint64 b) {
    qint64 out = 0;
    if (!qSubOverflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingMul(qint64 a, qint64 b) {
    qint64 out = 0;
    if (!qMulOverflow(a, b, &out)) return out;
    return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace nas
