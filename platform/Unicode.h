// UTF-8 coding and the simple (one character to one character) case mapping of the letters
// the system's texts use: Latin-1, Latin Extended-A, Greek and Cyrillic with its extensions.
// One table for VB's UCase, LCase and text comparison, for the names Windows compares without
// regard to case (registry, files, INI sections) and for Jet's text rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::unicode {

// Decodes the character at s[i] and returns its length in bytes (at least 1). A byte that does
// not begin a well-formed character (truncated, overlong, a surrogate, beyond U+10FFFF) is one
// character of its own: cp is the byte's value and valid is false.
size_t Decode(std::string_view s, size_t i, char32_t& cp, bool& valid);
// Appends one code point in UTF-8.
void AppendUtf8(char32_t cp, std::string& out);
// Drops a character that a cut left incomplete at the end of the text.
void DropIncompleteEnd(std::string& text);

char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
// The form in which two characters compare equal without regard to case: the lower-case
// letter, and final sigma as sigma. Windows and Jet compare the upper-case forms, and both
// sigmas are Σ there; LCase keeps a final sigma, so ToLower alone would tell them apart.
char32_t Fold(char32_t c);

}  // namespace platform::unicode
