#include "addin/datafile/DataFileWriter.h"

#include "addin/datafile/DataFileFormat.h"
#include "common/Deref.h"
#include "common/modSystem.h"
#include "platform/ComError.h"
#include "platform/Windows.h"

namespace DataFile {

std::string FilePath(const std::string& fileName) {
  return modSystem::GetSpecialFolder(platform::win::CSIDL_COMMON_APPDATA) + "\\Nordavex\\Quorvel\\" + fileName;
}

void WalkItems(quorvel::Guard& g, const std::shared_ptr<platform::outlook::MAPIFolder>& folder,
               const std::function<void(const std::shared_ptr<platform::outlook::Item>&)>& visit) {
  std::shared_ptr<platform::outlook::Items> items;
  int32_t count = 0;
  if (!g([&] { items = quorvel::Deref(folder)->Items(); }) || !g([&] { count = items->Count(); })) return;
  for (int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<platform::outlook::Item> item;
    if (g([&] { item = items->Item(i); })) visit(item);
  }
}

std::string WriteTemporary() {
  namespace win = platform::win;
  return "~quorvel_export." + win::GetEnvironmentVariable("USERNAME") + "@" +
         win::GetEnvironmentVariable("USERDOMAIN") + ".tmp";
}

namespace {

std::string TemporaryIn(const std::string& folder) { return folder + "\\" + WriteTemporary(); }

}  // namespace

void RemoveWriteTemporary(const std::string& folder) {
  const std::string temporary = TemporaryIn(folder);
  const modSystem::Leftover left = modSystem::RemoveLeftover(temporary);
  if (left == modSystem::Leftover::Gone) return;
  throw platform::ComError(platform::errnum::PathFileAccessError,
                           left == modSystem::Leftover::Folder ? "the folder " + temporary + " is in the way"
                                                               : "the file " + temporary + " cannot be removed");
}

RecordWriter::~RecordWriter() {
  stream_.reset();
  Drop();
}

void RecordWriter::Drop() {
  if (temporary_.empty()) return;
  modSystem::RemoveLeftover(temporary_);
  temporary_.clear();
}

template <class F>
void RecordWriter::Noted(F&& step) {
  try {
    step();
  } catch (const platform::ComError& e) {
    if (failure_.empty()) failure_ = e.Description();
    throw;
  } catch (const std::exception& e) {
    if (failure_.empty()) failure_ = e.what();
    throw;
  }
}

void RecordWriter::Open(const std::string& path) {
  namespace win = platform::win;
  Noted([&] {
    // Refused before anything is written, as the move onto it would be.
    const uint32_t attributes = win::GetFileAttributes(path);
    if (attributes != win::INVALID_FILE_ATTRIBUTES &&
        (attributes & (win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_READONLY)))
      throw platform::ComError::Vb(platform::errnum::PathFileAccessError);
    const std::string folder = path.substr(0, path.rfind('\\'));
    RemoveWriteTemporary(folder);
    path_ = path;
    temporary_ = TemporaryIn(folder);
    stream_ = win::OpenFileStream(temporary_, win::FileMode::Output);
  });
}

void RecordWriter::Write(const std::vector<std::string>& fields) {
  Noted([&] {
    if (!stream_) throw platform::ComError::Vb(platform::errnum::BadFileNameOrNumber);
    line_ = JoinFields(fields);
    line_ += LineEnd;
    stream_->Write(line_);
  });
}

void RecordWriter::Close() {
  namespace win = platform::win;
  if (!stream_) return;
  auto stream = std::move(stream_);
  try {
    Noted([&] { stream->Close(); });
    // A file that lacks a record never takes the name; its failure has been raised already.
    if (!failure_.empty()) {
      Drop();
      return;
    }
    Noted([&] {
      if (!win::MoveFileEx(temporary_, path_, win::MOVEFILE_REPLACE_EXISTING))
        throw platform::ComError::Vb(platform::errnum::PathFileAccessError);
    });
  } catch (...) {
    Drop();
    throw;
  }
  temporary_.clear();
  closed_ = true;
}

bool RecordWriter::Complete(std::string* failure) const {
  const bool complete = closed_ && failure_.empty();
  if (!complete && failure) *failure = failure_.empty() ? "the file was not written to its end" : failure_;
  return complete;
}

}  // namespace DataFile
