// How Excel takes a text typed into a cell (or given to Range.Value): a leading apostrophe
// keeps the rest as text, "TRUE"/"FALSE" become Booleans, a number in the regional format
// becomes a number; anything else stays text. (A text beginning with "=" is a formula; the
// caller enters those.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Regional.h"
#include "platform/Variant.h"

namespace sim::excel {

// The number a text stands for when typed under the regional settings: optional blanks, a
// sign, digits with optional thousands separators, the decimal separator, an exponent.
std::optional<double> ParseRegionalNumber(std::string_view text, const platform::RegionalSettings& rs);

// The value a typed text gives the cell (not for formulas): a String, a Boolean or a Double.
platform::Variant TypedValue(const std::string& text, const platform::RegionalSettings& rs);

}  // namespace sim::excel
