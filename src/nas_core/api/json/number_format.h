#pragma once

#include <QString>
#include <string>

namespace nas {

// The one double formatter of the client (query values, JSON text, error texts): shortest digits that read back
// to the same number; plain decimal with at least one digit after the point for magnitudes in [1e-6, 1e21)
// (2.0, 0.5, 0.000001), exponent form outside it (1e-7, 1e+21). NaN and infinities have no form here: callers
// check `isFinite` first.
std::string formatDouble(double value);
QString formatDoubleText(double value);

}  // namespace nas
