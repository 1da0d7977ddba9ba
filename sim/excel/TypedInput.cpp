#include "sim/excel/TypedInput.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sim::excel {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool StartsWith(std::string_view s, size_t at, const std::string& what) {
  return !what.empty() && s.substr(at, what.size()) == what;
}

}  // namespace

std::optional<double> ParseRegionalNumber(std::string_view text, const platform::RegionalSettings& rs) {
  std::string_view s = TrimBlanks(text);
  std::string plain;  // the number in C form
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
  bool digits = false, decimal = false;
  while (i < s.size()) {
    const char ch = s[i];
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      plain += ch;
      digits = true;
      ++i;
    } else if (!decimal && StartsWith(s, i, rs.sDecimal)) {
      plain += '.';
      decimal = true;
      i += rs.sDecimal.size();
    } else if (!decimal && digits && StartsWith(s, i, rs.sThousand)) {
      i += rs.sThousand.size();  // grouping is accepted where Excel accepts it: before the decimals
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    plain += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    bool expDigits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      plain += s[i++];
      expDigits = true;
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  const double d = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

platform::Variant TypedValue(const std::string& text, const platform::RegionalSettings& rs) {
  if (!text.empty() && text[0] == '\'') return platform::Variant(text.substr(1));
  if (EqualsNoCase(TrimBlanks(text), "TRUE")) return platform::Variant(true);
  if (EqualsNoCase(TrimBlanks(text), "FALSE")) return platform::Variant(false);
  if (auto d = ParseRegionalNumber(text, rs)) return platform::Variant(*d);
  return platform::Variant(text);
}

}  // namespace sim::excel
