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

void RecordWriter::Open(const std::string& path) {
  stream_ = platform::win::OpenFileStream(path, platform::win::FileMode::Output);
}

void RecordWriter::Write(const std::vector<std::string>& fields) {
  if (!stream_) throw platform::ComError::Vb(platform::errnum::BadFileNameOrNumber);
  line_ = JoinFields(fields);
  line_ += LineEnd;
  stream_->Write(line_);
}

void RecordWriter::Close() {
  if (!stream_) return;
  auto stream = std::move(stream_);
  stream->Close();
}

}  // namespace DataFile
