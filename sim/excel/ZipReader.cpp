#include "sim/excel/ZipReader.h"

#include <minizip/ioapi.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace sim::excel {

namespace {

using MemoryStream = ZipReader::Stream;

voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int mode) {
  if (mode & ZLIB_FILEFUNC_MODE_WRITE) return nullptr;
  auto* s = static_cast<MemoryStream*>(opaque);
  s->pos = 0;
  return s;
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  size_t left = s->data->size() - std::min(s->pos, s->data->size());
  size_t n = std::min<size_t>(left, size);
  std::memcpy(buf, s->data->data() + s->pos, n);
  s->pos += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  const size_t size = s->data->size();
  size_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->pos
                                                   : size;
  if (offset > size || base + offset > size) return -1;
  s->pos = base + static_cast<size_t>(offset);
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf) { return 0; }
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

}  // namespace

ZipReader::ZipReader(const std::string& bytes) : stream_{&bytes, 0} {
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = OpenStream;
  funcs.zread_file = ReadStream;
  funcs.zwrite_file = WriteStream;
  funcs.ztell64_file = TellStream;
  funcs.zseek64_file = SeekStream;
  funcs.zclose_file = CloseStream;
  funcs.zerror_file = StreamError;
  funcs.opaque = &stream_;
  zip_ = unzOpen2_64("memory", &funcs);
  if (!zip_) throw ZipError("the file is not a zip archive");
}

ZipReader::~ZipReader() {
  if (zip_) unzClose(static_cast<unzFile>(zip_));
}

uint64_t ZipReader::DeclaredSize() {
  auto zip = static_cast<unzFile>(zip_);
  uint64_t total = 0;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      throw ZipError("damaged zip directory");
    total = info.uncompressed_size > UINT64_MAX - total ? UINT64_MAX : total + info.uncompressed_size;
  }
  return total;
}

std::optional<std::string> ZipReader::Read(const std::string& name, size_t maxBytes) {
  auto zip = static_cast<unzFile>(zip_);
  if (unzLocateFile(zip, name.c_str(), 2) != UNZ_OK) return std::nullopt;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    throw ZipError("damaged zip entry " + name);
  if (info.uncompressed_size > maxBytes) throw ZipError("zip entry " + name + " is too large");
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw ZipError("cannot open zip entry " + name);
  std::string out;
  out.reserve(static_cast<size_t>(info.uncompressed_size));
  char buf[65536];
  for (;;) {
    int n = unzReadCurrentFile(zip, buf, sizeof buf);
    if (n < 0) {
      unzCloseCurrentFile(zip);
      throw ZipError("damaged zip entry " + name);
    }
    if (n == 0) break;
    if (out.size() + size_t(n) > info.uncompressed_size) {
      unzCloseCurrentFile(zip);
      throw ZipError("damaged zip entry " + name + ": it holds more than it declares");
    }
    out.append(buf, static_cast<size_t>(n));
  }
  if (unzCloseCurrentFile(zip) != UNZ_OK) throw ZipError("damaged zip entry " + name);
  return out;
}

}  // namespace sim::excel
