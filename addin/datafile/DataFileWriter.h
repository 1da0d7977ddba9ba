// Writes the records of a database text file, one line each, into a fresh file that is whole at
// its name or not there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Guard.h"
#include "platform/FileStream.h"
#include "platform/Outlook.h"

namespace DataFile {

// The full path of a database text file: the all-users application-data folder,
// "\Nordavex\Quorvel\" and the bare name. Not guarded.
std::string FilePath(const std::string& fileName);

// The name, in the folder of the file written, of the file that a RecordWriter writes before it
// takes the file's name: "~quorvel_export." & the user's logon name & "@" & the user's domain &
// ".tmp" (USERNAME and USERDOMAIN of the user's session), so that in the folder that every user
// of the machine shares each user writes and removes only their own. A file of that name is a
// write of this user's that did not finish. Neither a database text file's name nor a backup's.
// Not guarded.
std::string WriteTemporary();

// Removes what a write of this user's that did not finish left in the folder (their temporary,
// whatever its marks); nothing when there is none. Raises 75 naming the temporary when it is a
// folder or stays. Not guarded.
void RemoveWriteTemporary(const std::string& folder);

// Calls `visit` with every item of the folder, first to last, by its 1-based position (a
// 32-bit position, so that folders of more than 32767 items are walked whole). The count is
// read once; a failing step is logged through the guard and the walk goes on.
void WalkItems(quorvel::Guard& g, const std::shared_ptr<platform::outlook::MAPIFolder>& folder,
               const std::function<void(const std::shared_ptr<platform::outlook::Item>&)>& visit);

// The file is written to the temporary beside it and moved onto its name in one step once it is
// closed with every record, replacing an earlier file of that name, so that a second export never
// doubles the records of the first and no name ever holds part of a file. A write that fails
// removes the temporary.
class RecordWriter {
 public:
  RecordWriter() = default;
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;
  // A file not closed whole leaves no temporary.
  ~RecordWriter();

  // Opens the file anew, after removing a temporary that an earlier write left. Raises 75 when
  // the name is taken by a folder or a read-only file (which the move could not replace), or
  // when the temporary cannot be opened.
  void Open(const std::string& path);
  // Writes the fields joined by ";" and ended by CR LF. Raises 52 when no file is open, or
  // the write's own failure.
  void Write(const std::vector<std::string>& fields);
  // Writes what is pending, closes the file and, when every step succeeded, gives it its name;
  // raises when that fails (75 when the name cannot be replaced). The temporary is removed
  // whenever the file does not take its name.
  void Close();

  // Whether the file was opened, every record written and the file closed; when not, and
  // `failure` is given, it gets the description of the first failure.
  bool Complete(std::string* failure = nullptr) const;

 private:
  // Runs one step of the file; notes its failure before it goes on to the caller.
  template <class F>
  void Noted(F&& step);

  // Removes the temporary of a file that did not take its name.
  void Drop();

  std::unique_ptr<platform::win::FileStream> stream_;
  std::string path_, temporary_;
  std::string line_;
  bool closed_ = false;
  std::string failure_;
};

}  // namespace DataFile
