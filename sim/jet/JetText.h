// Jet's text rules: case-insensitive comparison and ordering (Latin, Greek and Cyrillic
// letters fold; accented letters sort next to their base letter), case mapping and the LIKE
// patterns of the OLE DB provider (ANSI-92 mode: % and _, [list], [!list]).
#pragma once

#include <string>
#include <string_view>

namespace sim::jet::text {

// Decodes the code point at s[i] and advances i. A byte that does not start valid UTF-8 is
// taken as the Latin-1 character of that value.
char32_t NextCodePoint(std::string_view s, size_t& i);

// LCASE and UCASE, by the platform's case table (platform/Unicode.h). Comparison and LIKE
// use its folded form, in which final sigma is sigma.
std::string Lower(std::string_view s);
std::string Upper(std::string_view s);
// The folded form in which names are keyed: equal for names that Compare finds equal in case.
std::string Fold(std::string_view s);

// Jet's text order: letters compare without regard to case, an accented letter next to its
// base letter (and after it when all else is equal). 0 only for texts that differ in case
// alone. Returns <0, 0, >0.
int Compare(std::string_view a, std::string_view b);
inline bool Equal(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }

// value LIKE pattern, case ignored: % any run, _ one character, [abc] [a-z] one of,
// [!abc] none of.
bool Like(std::string_view value, std::string_view pattern);

// Number of code points.
size_t Length(std::string_view s);

}  // namespace sim::jet::text
