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
  Noted([&] { stream_ = platform::win::OpenFileStream(path, platform::win::FileMode::Output); });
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
  if (!stream_) return;
  auto stream = std::move(stream_);
  Noted([&] { stream->Close(); });
  closed_ = true;
}

bool RecordWriter::Complete(std::string* failure) const {
  const bool complete = closed_ && failure_.empty();
  if (!complete && failure) *failure = failure_.empty() ? "the file was not written to its end" : failure_;
  return complete;
}

}  // namespace DataFile
