// Small wrappers of the operating system: special folders, shell open, a path's folder part.
#pragma once

#include <string>

namespace modSystem {

// Not a CSIDL: the temporary-files folder.
inline constexpr int TempFolder = 255;

// The folder of a CSIDL code (created when missing), or with code 255 the temp folder; no
// trailing backslash; "" when the system cannot give it. Not guarded.
std::string GetSpecialFolder(int code);

// Opens a file, folder or web address with its associated program (verb "Open", shown
// normally); the result is ignored. Not guarded.
void ShellOpen(const std::string& target);

// VB's FileCopy: copies a file, replacing an existing one; a copy that fails leaves no file at
// the target. Raises 53 (File not found) for a missing source, 76 (Path not found) for a missing
// folder, 61 (Disk full) for a full disk, 57 (Device I/O error) for a failing device, Windows' own
// error and words for a file too large for the disk, 70 (Permission denied) otherwise, as for a
// target that is in use. Not guarded.
void FileCopy(const std::string& from, const std::string& to);

// What RemoveLeftover found at its path.
enum class Leftover {
  Gone,    // no file is there (any more)
  Folder,  // a folder has the name: no write's, and never removed
  Stays,   // the file is there and cannot be removed
};

// Removes the file that a write which did not finish left at the path (a temporary), whatever
// its read-only, hidden and system marks. Each caller raises its own error for what stays. Not
// guarded.
Leftover RemoveLeftover(const std::string& path);

// The name, in the folder of a copy's target, of the temporary file that the two copies below
// are made at before they take their name: a file of that name is a copy of this program's that
// did not finish.
inline constexpr const char* CopyTemporary = "~quorvel_copy.tmp";

// Removes the temporary of a copy that did not finish from the folder (its read-only, hidden and
// system marks cleared first); nothing when there is none. Raises 70 when one is there and
// cannot be removed, or when a folder has its name (the description names that folder, which is
// no copy's and is never removed; every copy below raises the same). Not guarded.
void RemoveCopyTemporary(const std::string& folder);

// A copy that is whole or absent at its name: `from` is copied to the temporary in `to`'s
// folder (or in `temporaryFolder`, where a later start looks for it, when one is given), made a
// plain file (neither read-only nor hidden nor system) and moved onto `to` in one step,
// replacing a file there unless it is read-only. A copy that fails leaves `to` as it was and no
// temporary. Raises as FileCopy. Not guarded.
void FileCopyOver(const std::string& from, const std::string& to, const std::string& temporaryFolder = "");

// A copy that never replaces a file: `from` is copied to the temporary in base's folder, keeping
// its attributes, then moved to base & extension or, when a file or folder of that name is
// there, to the first free name of base & "-2" & extension, "-3", ...; the move itself refuses
// an existing name, so no name taken meanwhile is replaced and no name ever holds part of a copy.
// Returns the name copied to; raises as FileCopy for any other failure, leaving no temporary.
// Not guarded.
std::string FileCopyToFreeName(const std::string& from, const std::string& base, const std::string& extension);

// Makes the folder, and its missing parents, unless a directory listing of its path finds
// something there; a folder that stands there when it is made (made meanwhile by another
// program) is no error. Raises why it cannot: Windows' words for a refusal of the disk
// ("Access is denied.", "The media is write protected."), VB's "Path not found" where no
// folder can be.
// Not guarded.
void MakeMissingFolder(const std::string& path);

// Whether two files hold the same bytes: their sizes first, then their bytes, read piece by
// piece. Raises as opening them for reading raises. Not guarded.
bool SameBytes(const std::string& a, const std::string& b);

// Whether the text is an http or https address with a host and nothing the shell could take
// for a command (no blank, control character or quote): what may be given to ShellOpen.
bool IsWebAddress(const std::string& address);

// Whether the last part of a path is a name that Windows takes for a device in every folder,
// whatever its extension: its text before the first dot, trailing blanks dropped, in any case,
// is CON, CONIN$, CONOUT$, PRN, AUX, NUL, or COM or LPT with one digit (also the superscript
// digits 1 to 3). A file operation there reaches the device, never a file.
bool NamesDevice(const std::string& path);

// The path up to and including its last backslash; "" for an empty path or one without a
// backslash. Guarded ("modSystem.GetFilePath").
std::string GetFilePath(const std::string& path);

}  // namespace modSystem
