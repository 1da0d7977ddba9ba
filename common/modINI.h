// Reading INI files through the system's profile-string reader.
#pragma once

#include <string>

namespace modINI {

// The value of a key in a section of an INI file, at most 254 characters (longer values are
// cut, as the reader's buffer holds no more); the default text, whole, when the file, section
// or key is missing.
std::string ReadIniString(const std::string& filePath, const std::string& section,
                          const std::string& key, const std::string& defaultText);

}  // namespace modINI
