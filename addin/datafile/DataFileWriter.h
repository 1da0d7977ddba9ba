// Writes the records of a database text file, one line each, into a fresh file.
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

// Calls `visit` with every item of the folder, first to last, by its 1-based position (a
// 32-bit position, so that folders of more than 32767 items are walked whole). The count is
// read once; a failing step is logged through the guard and the walk goes on.
void WalkItems(quorvel::Guard& g, const std::shared_ptr<platform::outlook::MAPIFolder>& folder,
               const std::function<void(const std::shared_ptr<platform::outlook::Item>&)>& visit);

class RecordWriter {
 public:
  // Opens the file anew: an earlier file of that name is emptied, so that a second export
  // never doubles the records of the first. Raises when the file cannot be opened.
  void Open(const std::string& path);
  // Writes the fields joined by ";" and ended by CR LF. Raises 52 when no file is open, or
  // the write's own failure.
  void Write(const std::vector<std::string>& fields);
  // Writes what is pending and closes the file; raises when that fails.
  void Close();

  // Whether the file was opened, every record written and the file closed; when not, and
  // `failure` is given, it gets the description of the first failure.
  bool Complete(std::string* failure = nullptr) const;

 private:
  // Runs one step of the file; notes its failure before it goes on to the caller.
  template <class F>
  void Noted(F&& step);

  std::unique_ptr<platform::win::FileStream> stream_;
  std::string line_;
  bool closed_ = false;
  std::string failure_;
};

}  // namespace DataFile
