#include "sim/excel/WorkbookWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Windows.h"
#include "sim/windows/DiskSpace.h"
#include "sim/windows/Sandbox.h"
#include "sim/windows/Temporaries.h"
#include "sim/windows/WritePoints.h"

namespace sim::excel {

namespace {

uint8_t LxwHAlign(int16_t v) {
  switch (v) {
    case -4131: return LXW_ALIGN_LEFT;
    case -4108: return LXW_ALIGN_CENTER;
    case -4152: return LXW_ALIGN_RIGHT;
    case 5: return LXW_ALIGN_FILL;
    case -4130: return LXW_ALIGN_JUSTIFY;
    case 7: return LXW_ALIGN_CENTER_ACROSS;
    case -4117: return LXW_ALIGN_DISTRIBUTED;
    default: return LXW_ALIGN_NONE;
  }
}

uint8_t LxwVAlign(int16_t v) {
  switch (v) {
    case -4160: return LXW_ALIGN_VERTICAL_TOP;
    case -4108: return LXW_ALIGN_VERTICAL_CENTER;
    case -4130: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case -4117: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default: return LXW_ALIGN_NONE;  // bottom is the file format's default
  }
}

uint8_t LxwPattern(int16_t v) {
  switch (v) {
    case 1: return LXW_PATTERN_SOLID;
    case -4125: return LXW_PATTERN_MEDIUM_GRAY;
    case -4126: return LXW_PATTERN_DARK_GRAY;
    case -4124: return LXW_PATTERN_LIGHT_GRAY;
    case -4128: return LXW_PATTERN_DARK_HORIZONTAL;
    case -4166: return LXW_PATTERN_DARK_VERTICAL;
    case -4121: return LXW_PATTERN_DARK_DOWN;
    case -4162: return LXW_PATTERN_DARK_UP;
    case 9: return LXW_PATTERN_DARK_GRID;
    case 10: return LXW_PATTERN_DARK_TRELLIS;
    case 11: return LXW_PATTERN_LIGHT_HORIZONTAL;
    case 12: return LXW_PATTERN_LIGHT_VERTICAL;
    case 13: return LXW_PATTERN_LIGHT_DOWN;
    case 14: return LXW_PATTERN_LIGHT_UP;
    case 15: return LXW_PATTERN_LIGHT_GRID;
    case 16: return LXW_PATTERN_LIGHT_TRELLIS;
    case 17: return LXW_PATTERN_GRAY_125;
    case 18: return LXW_PATTERN_GRAY_0625;
    default: return LXW_PATTERN_NONE;
  }
}

uint8_t LxwBorder(const BorderLine& b) {
  const bool heavy = b.weight == -4138 || b.weight == 4;
  switch (b.lineStyle) {
    case 1:
      return b.weight == 1 ? LXW_BORDER_HAIR : b.weight == -4138 ? LXW_BORDER_MEDIUM
           : b.weight == 4 ? LXW_BORDER_THICK : LXW_BORDER_THIN;
    case -4115: return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case -4118: return LXW_BORDER_DOTTED;
    case -4119: return LXW_BORDER_DOUBLE;
    case 4: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case 5: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case 13: return LXW_BORDER_SLANT_DASH_DOT;
    default: return LXW_BORDER_NONE;
  }
}

class Writer {
 public:
  Writer(const WorkbookModel& wb, lxw_workbook* book) : wb_(wb), book_(book) {
    formats_.assign(wb.Styles().Count(), nullptr);
    made_.assign(wb.Styles().Count(), false);
    const Style& base = wb.Styles().Get(0);
    // libxlsxwriter's own default is Calibri 11; any other default font needs a format.
    plainDefault_ = wb.Styles().FontName(base.fontName) == "Calibri" && base.fontSize == 11;
  }

  lxw_format* Format(uint32_t id) {
    if (id == 0 && plainDefault_) return nullptr;
    if (made_[id]) return formats_[id];
    made_[id] = true;
    const StylePool& pool = wb_.Styles();
    const Style& s = pool.Get(id);
    lxw_format* f = workbook_add_format(book_);
    const std::string& code = pool.FormatCode(s.numberFormat);
    if (code != "General") format_set_num_format(f, code.c_str());
    format_set_font_name(f, pool.FontName(s.fontName).c_str());
    format_set_font_size(f, s.fontSize);
    if (s.bold) format_set_bold(f);
    if (s.italic) format_set_italic(f);
    if (uint8_t a = LxwHAlign(s.hAlign)) format_set_align(f, a);
    if (uint8_t a = LxwVAlign(s.vAlign)) format_set_align(f, a);
    if (s.indent) format_set_indent(f, s.indent);
    if (s.wrap) format_set_text_wrap(f);
    if (uint8_t p = LxwPattern(s.pattern)) {
      format_set_pattern(f, p);
      if (s.fillColor != kNoColor) {
        if (p == LXW_PATTERN_SOLID)
          format_set_bg_color(f, s.fillColor);
        else
          format_set_fg_color(f, s.fillColor);
      }
    }
    using SetSide = void (*)(lxw_format*, uint8_t);
    using SetColor = void (*)(lxw_format*, lxw_color_t);
    const SetSide sides[4] = {format_set_left, format_set_top, format_set_bottom, format_set_right};
    const SetColor colors[4] = {format_set_left_color, format_set_top_color,
                                format_set_bottom_color, format_set_right_color};
    for (int i = 0; i < 4; ++i) {
      const BorderLine& b = s.borders[i];
      uint8_t style = LxwBorder(b);
      if (!style) continue;
      sides[i](f, style);
      if (b.color != kNoColor) colors[i](f, b.color);
    }
    formats_[id] = f;
    return f;
  }

  void Sheet(int index, lxw_worksheet* ws, FormulaEvaluator& ev) {
    const SheetModel& sheet = wb_.Sheet(index);
    const auto& cols = sheet.Columns();
    for (size_t c = 0; c < cols.size();) {
      size_t e = c;
      while (e + 1 < cols.size() && cols[e + 1].width == cols[c].width &&
             cols[e + 1].style == cols[c].style)
        ++e;
      if (cols[c].width >= 0 || cols[c].style) {
        double width = cols[c].width >= 0 ? cols[c].width : LXW_DEF_COL_WIDTH;
        Check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(e),
                                   width, cols[c].style ? Format(cols[c].style) : nullptr),
              "column format");
      }
      c = e + 1;
    }
    for (const Row& row : sheet.Rows()) {
      const lxw_row_t r = static_cast<lxw_row_t>(row.row - 1);
      if (row.style)
        Check(worksheet_set_row(ws, r, LXW_DEF_ROW_HEIGHT, Format(row.style)), "row format");
      for (const Cell& cell : row.cells) {
        const lxw_col_t c = static_cast<lxw_col_t>(cell.col - 1);
        lxw_format* f = Format(cell.style);
        switch (cell.kind) {
          case CellKind::Blank:
            if (f) Check(worksheet_write_blank(ws, r, c, f), "cell");
            break;
          case CellKind::Number:
            Check(worksheet_write_number(ws, r, c, cell.v.number, f), "cell");
            break;
          case CellKind::Boolean:
            Check(worksheet_write_boolean(ws, r, c, cell.v.boolean, f), "cell");
            break;
          case CellKind::Text:
            Check(worksheet_write_string(ws, r, c, sheet.TextOf(cell).c_str(), f), "cell");
            break;
          case CellKind::Error:
            Check(worksheet_write_formula_str(ws, r, c, sheet.TextOf(cell).c_str(), f,
                                              sheet.TextOf(cell).c_str()),
                  "cell");
            break;
          case CellKind::Formula: {
            const std::string& text = sheet.FormulaOf(cell).text;
            CellValue v = ev.ValueOf(index, row.row, cell.col);
            switch (v.kind) {
              case CellValue::Kind::Number:
                Check(worksheet_write_formula_num(ws, r, c, text.c_str(), f, v.number), "formula");
                break;
              case CellValue::Kind::Boolean:
                Check(worksheet_write_formula_num(ws, r, c, text.c_str(), f, v.boolean ? 1 : 0),
                      "formula");
                break;
              case CellValue::Kind::Empty:
                Check(worksheet_write_formula_num(ws, r, c, text.c_str(), f, 0), "formula");
                break;
              default:
                Check(worksheet_write_formula_str(ws, r, c, text.c_str(), f, v.text.c_str()),
                      "formula");
                break;
            }
            break;
          }
        }
      }
    }
    const Area& sel = sheet.Selection();
    worksheet_set_selection(ws, static_cast<lxw_row_t>(sel.r1 - 1), static_cast<lxw_col_t>(sel.c1 - 1),
                            static_cast<lxw_row_t>(sel.r2 - 1), static_cast<lxw_col_t>(sel.c2 - 1));
  }

  static void Check(lxw_error e, const char* what) {
    if (e != LXW_NO_ERROR)
      throw WorkbookWriteError(std::string("cannot write ") + what + ": " + lxw_strerror(e));
  }

 private:
  const WorkbookModel& wb_;
  lxw_workbook* book_;
  std::vector<lxw_format*> formats_;
  std::vector<bool> made_;
  bool plainDefault_ = true;
};

// Excel's words for a save that the disk has no room for.
constexpr const char* kNoRoom =
    "There is a problem saving the file. Usually this is because the disk or floppy disk is too "
    "small for the file or is full, RAM memory is low, or there is a permission problem with the "
    "drive the file is being saved to.";

// What a write refused by the host with `hostErrno` says: Excel's words for a full disk, or that
// the file cannot be written and why, in Windows' words where it has them.
std::string Refusal(int hostErrno) {
  namespace win = platform::win;
  if (sim::NoRoom(hostErrno)) return kNoRoom;
  // The sandbox's table of host errors; a folder where the file should be is no file to write,
  // a missing folder is a path not found, as Excel's own open reports them, and a name taken is
  // a file that exists.
  const long otherwise = hostErrno == EISDIR                         ? win::ERROR_ACCESS_DENIED
                         : hostErrno == ENOENT || hostErrno == ENOTDIR ? win::ERROR_PATH_NOT_FOUND
                         : hostErrno == EEXIST                         ? win::ERROR_FILE_EXISTS
                                                                       : win::ERROR_SUCCESS;
  const long code = sim::HostError(hostErrno, otherwise);
  const std::string cause = code == win::ERROR_SUCCESS ? std::string() : win::FormatMessage(code);
  return "the file cannot be written: " + (cause.empty() ? std::string(std::strerror(hostErrno)) : cause);
}

[[noreturn]] void Refuse(int hostErrno) { throw WorkbookWriteError(Refusal(hostErrno)); }

// ---- The making of a workbook: every file of it in a folder of the writing process's own in the
// machine's temporary folder ----

// The host folder that a write's temporaries are made in: the machine's temporary folder (%TEMP%,
// made when missing) while a machine is open, else the target's own folder.
std::string TemporaryFolder(const std::string& hostPath) {
  if (!sim::Sandbox::IsOpen()) return std::filesystem::path(hostPath).parent_path().string();
  std::string windows;
  platform::win::GetTempPath(windows);
  if (!windows.empty() && windows.back() == '\\') windows.pop_back();
  const std::string host = windows.empty() ? std::string() : sim::Sandbox::HostPath(windows);
  if (host.empty()) throw WorkbookWriteError("the temporary folder " + windows + " is not a folder of the machine");
  if (!platform::win::DirectoryExists(windows) && !platform::win::CreateDirectoryTree(windows) &&
      !platform::win::DirectoryExists(windows))
    throw WorkbookWriteError(platform::win::GetLastError() == platform::win::ERROR_DISK_FULL
                                 ? std::string(kNoRoom)
                                 : "the temporary folder " + windows + " cannot be created");
  return host;
}

// The folder of this process's write in progress, a temporary of the machine (sim::Temporary),
// removed with what it holds when the write is over.
class RunFolder {
 public:
  explicit RunFolder(const std::string& temporaryFolder) : folder_(temporaryFolder) {
    sim::WritePoint("mkdir", folder_.Path());
    if (::mkdir(folder_.Path().c_str(), 0777) != 0) Refuse(errno);
  }
  ~RunFolder() {
    sim::WritePoint("rmdir", folder_.Path());
    std::error_code ignored;
    std::filesystem::remove_all(folder_.Path(), ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& Path() const { return folder_.Path(); }

 private:
  const sim::Temporary folder_;
};

// The host's first refusal of a write of the making in progress on this thread: the library's
// temporary files are written through it (lxw_tmpfile below), so that a refused write is known
// with its cause, which the library itself neither checks nor tells.
struct Making {
  int error = 0;
};
thread_local Making* making = nullptr;

void Note(int hostErrno) {
  if (making && !making->error) making->error = hostErrno;
}

// A temporary file of the library: stdio's calls on it are these, on a host file open as `fd`
// (-1: none could be made; what is written is dropped, the refusal is noted already).
struct LibraryFile {
  int fd;
};

ssize_t LibraryRead(void* cookie, char* buffer, size_t size) {
  const int fd = static_cast<LibraryFile*>(cookie)->fd;
  if (fd < 0) return 0;
  ssize_t got;
  while ((got = ::read(fd, buffer, size)) < 0 && errno == EINTR) {}
  if (got < 0) Note(errno);
  return got;
}

ssize_t LibraryWrite(void* cookie, const char* buffer, size_t size) {
  const int fd = static_cast<LibraryFile*>(cookie)->fd;
  if (fd < 0) return static_cast<ssize_t>(size);
  for (size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, buffer + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      Note(put < 0 ? errno : EIO);
      return static_cast<ssize_t>(done);  // stdio takes 0, never a negative count, for a failure
    }
    done += static_cast<size_t>(put);
  }
  return static_cast<ssize_t>(size);
}

int LibrarySeek(void* cookie, off64_t* offset, int whence) {
  const int fd = static_cast<LibraryFile*>(cookie)->fd;
  if (fd < 0) {
    *offset = 0;
    return 0;
  }
  const off64_t at = ::lseek64(fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int LibraryClose(void* cookie) {
  auto* file = static_cast<LibraryFile*>(cookie);
  const int closed = file->fd >= 0 ? ::close(file->fd) : 0;
  if (closed != 0) Note(errno);
  delete file;
  return closed;
}

}  // namespace

}  // namespace sim::excel

// libxlsxwriter makes each of its temporary files through this public function of its own, and
// calls it through the dynamic linker; this library, loaded before it, provides it in its place
// (ExcelTest.AWorkbookIsMadeInTheUsersTemporaryFolder sees its writes). The file is made in the
// folder the workbook names (its `tmpdir`), gone from it at once as the library's are, and
// written with write(2), so that the host's refusal of any of its writes is noted for the making
// with its cause; the library's stdio would drop it unsaid and put a part short in the package.
// The library never fails on a file of this, nor prints: one that could not be made takes
// nothing.
extern "C" FILE* lxw_tmpfile(char* tmpdir) {
  using namespace sim::excel;
  std::error_code ec;
  const std::string folder = tmpdir && *tmpdir ? std::string(tmpdir) : std::filesystem::temp_directory_path(ec).string();
  std::string path = folder + "/tmp.XXXXXX";
  if (making) sim::WritePoint("create", path);
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0)
    ::unlink(path.c_str());
  else if (making)
    Note(errno);
  else
    return nullptr;
  static const cookie_io_functions_t kFunctions = {LibraryRead, LibraryWrite, LibrarySeek, LibraryClose};
  auto* cookie = new LibraryFile{fd};
  FILE* file = ::fopencookie(cookie, "w+", kFunctions);
  if (!file) {
    if (fd >= 0) ::close(fd);
    delete cookie;
  }
  return file;
}

namespace sim::excel {

namespace {

// Copies the bytes of the host file open as `in` (from its start) into a new file `to` in as
// many writes as the disk takes them: 0, or the errno of the call that failed, and then no file
// at `to`.
int CopyInto(int in, const std::string& to) {
  if (::lseek(in, 0, SEEK_SET) < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) return errno;
  int error = sim::CopyHostBytes(in, out, UINT64_MAX);
  if (::close(out) != 0 && !error) error = errno;
  if (error) ::unlink(to.c_str());
  return error;
}

// A host file descriptor closed when it goes.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// Renames `from` onto `to` unless anything stands at `to`: 0, or the errno (EEXIST: the name is
// taken). A file system without such a rename gets a hard link and the removal of `from`, and one
// without hard links either a rename onto an empty file this call made at the name, which
// claims it (O_EXCL) so that nothing another program makes there meanwhile is replaced.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  sim::WritePoint("create", to);
  const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (claim < 0) return errno;
  ::close(claim);
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  return error;
}

}  // namespace

void WriteWorkbook(const WorkbookModel& wb, const std::string& hostPath,
                   const std::function<std::string()>& nextName) {
  // No host file stands for the path (a device name such as COM1.xlsx): nothing is written
  // anywhere, not even a temporary file.
  if (hostPath.empty()) throw WorkbookWriteError("the file cannot be written");
  // The writes of a process share its folder of temporaries: one at a time.
  static std::mutex writing;
  const std::lock_guard<std::mutex> lock(writing);
  const std::string folder = std::filesystem::path(hostPath).parent_path().string();
  sim::RemoveEndedTemporariesIn(folder);
  const std::string temporaries = TemporaryFolder(hostPath);
  if (temporaries != folder) sim::RemoveEndedTemporariesIn(temporaries);
  const RunFolder run(temporaries);
  // libxlsxwriter assembles the package in memory (a zip library's refusal would be said only
  // as its code, and printed), its temporary files in the run's folder; the package is then
  // written there and copied into place by calls whose errors are the disk's.
  const Fd package(::memfd_create("xlsx", MFD_CLOEXEC));
  if (package.fd < 0) Refuse(errno);
  const std::string packageName = "/proc/self/fd/" + std::to_string(package.fd);
  std::string tmpdir = run.Path();
  lxw_workbook_options options{};
  options.constant_memory = LXW_FALSE;
  options.tmpdir = tmpdir.data();
  Making made;
  struct Current {
    explicit Current(Making* m) { making = m; }
    ~Current() { making = nullptr; }
  } current(&made);
  lxw_workbook* book = workbook_new_opt(packageName.c_str(), &options);
  if (!book) throw WorkbookWriteError("the file cannot be created");
  try {
    Writer writer(wb, book);
    FormulaEvaluator ev(wb);
    std::vector<lxw_worksheet*> sheets;
    for (int i = 0; i < wb.SheetCount(); ++i) {
      lxw_worksheet* ws = workbook_add_worksheet(book, wb.Sheet(i).Name().c_str());
      if (!ws) throw WorkbookWriteError("cannot add the sheet '" + wb.Sheet(i).Name() + "'");
      writer.Sheet(i, ws, ev);
      sheets.push_back(ws);
    }
    if (wb.ActiveSheet() >= 0 && wb.ActiveSheet() < int(sheets.size()))
      worksheet_activate(sheets[wb.ActiveSheet()]);
    for (const DefinedNameEntry& n : wb.Names()) {
      std::string name = n.name;
      if (n.localSheet >= 0 && n.localSheet < wb.SheetCount())
        name = QuoteSheetName(wb.Sheet(n.localSheet).Name()) + "!" + name;
      Writer::Check(workbook_define_name(book, name.c_str(), n.refersTo.c_str()),
                    ("the name " + n.name).c_str());
    }
  } catch (...) {
    workbook_close(book);
    throw;
  }
  const lxw_error e = workbook_close(book);
  if (made.error) Refuse(made.error);
  if (e != LXW_NO_ERROR) throw WorkbookWriteError("the file cannot be written");
  const std::string madePackage = run.Path() + "/" + std::filesystem::path(hostPath).filename().string();
  sim::WritePoint("write-file", madePackage);
  if (const int error = CopyInto(package.fd, madePackage)) Refuse(error);
  const Fd in(::open(madePackage.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) Refuse(errno);
  const sim::Temporary beside(folder);
  const std::string& temp = beside.Path();
  sim::WritePoint("copy", temp);
  if (const int error = CopyInto(in.fd, temp)) Refuse(error);
  std::string target = hostPath;
  for (;;) {
    sim::WritePoint("rename", target);
    int error = 0;
    if (!nextName)
      error = std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    else
      error = RenameNoReplace(temp, target);
    if (!error) return;
    // A name taken meanwhile: the next one, as long as there is one.
    const bool again = error == EEXIST && nextName && !(target = nextName()).empty();
    if (!again) {
      std::remove(temp.c_str());
      Refuse(error);
    }
  }
}

}  // namespace sim::excel
