/*
 * Checks the exact text that formatDouble gives for a table of doubles, from 0.0 to the largest
 * finite one.
 */
#include "nas_core/api/json/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace nas {
namespace {

struct DoubleCase {
    double value;
    const char* text;
};

TEST(NumberFormat, ShortestRoundTripWithPlainAndExponentRanges) {
    // Whole numbers keep a trailing ".0" in plain notation, even 1e20, while 1e21 and 1e-7 switch
    // to an exponent.
    const DoubleCase cases[] = {
        {2.0, "2.0"},       {0.5, "0.5"},         {0.000001, "0.000001"}, {12345.0, "12345.0"}, {0.0, "0.0"},
        {1e-7, "1e-7"},     {1e21, "1e+21"},      {1.5e21, "1.5e+21"},    {-2.5, "-2.5"},       {0.1, "0.1"},
        {123.456, "123.456"}, {1e20, "100000000000000000000.0"}, {31.0, "31.0"}, {-1e-7, "-1e-7"},
        {0.30000000000000004, "0.30000000000000004"}, {2.5e-8, "2.5e-8"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDouble(c.value), c.text) << c.text;
}

}  // namespace
}  // namespace nas
