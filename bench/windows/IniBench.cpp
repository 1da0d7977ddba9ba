// The localization lookups of a window (sixty captions read with GetPrivateProfileString from
// a file just changed, so that it is read afresh) against their floor, reading the file's bytes
// and finding its line ends once, at 4 and 40 MB, for files of several shapes. Linear reading
// keeps the ratio to the floor the same at both sizes; reading the file once per lookup made it
// sixty times the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Windows.h"
#include "sim/windows/Sandbox.h"

namespace {

constexpr const char* kFile = "C:\\Users\\user\\AppData\\Roaming\\big.ini";
constexpr int kCaptions = 60;

// About `size` bytes of one shape before the [Menu] section of the captions.
std::string MakeFile(int shape, size_t size) {
  std::string text;
  text.reserve(size + 4096);
  switch (shape) {
    case 0:  // one section of many keys
      text = "[Filler]\r\n";
      for (int i = 0; text.size() < size; ++i) text += "Key" + std::to_string(i) + "=Value number " + std::to_string(i) + "\r\n";
      break;
    case 1:  // many sections
      for (int i = 0; text.size() < size; ++i) text += "[Section" + std::to_string(i) + "]\r\nKey=Value\r\n";
      break;
    case 2:  // one long line
      text = "[Filler]\r\nLong=" + std::string(size, 'x') + "\r\n";
      break;
    case 3:  // line ends only
      text = std::string(size, '\n');
      break;
    case 4:  // a line of open brackets
      text = std::string(size, '[') + "\r\n";
      break;
    case 5:  // keys of blanks around an equals sign
      text = "[Filler]\r\n";
      while (text.size() < size) text += std::string(1000, ' ') + "=" + std::string(1000, ' ') + "\n";
      break;
  }
  text += "[Menu]\r\n";
  for (int i = 0; i < kCaptions; ++i) text += "Caption" + std::to_string(i) + "=Text " + std::to_string(i) + "\r\n";
  return text;
}

const char* kShapes[] = {"keys", "sections", "long line", "line ends", "brackets", "blanks"};

struct Machine {
  Machine() {
    root = std::filesystem::temp_directory_path() / ("quorvel-bench-ini-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    sim::Sandbox::Create(root.string());
  }
  ~Machine() {
    sim::Sandbox::Close();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

// Writes the file of the benchmark's shape and size; returns its host path.
std::string Prepare(benchmark::State& state) {
  static Machine machine;
  const size_t size = static_cast<size_t>(state.range(1)) << 20;
  platform::win::WriteFile(kFile, MakeFile(static_cast<int>(state.range(0)), size));
  state.SetLabel(kShapes[state.range(0)]);
  return sim::Sandbox::HostPath(kFile);
}

void BM_WindowCaptions(benchmark::State& state) {
  const std::string host = Prepare(state);
  for (auto _ : state) {
    state.PauseTiming();
    ::utimensat(AT_FDCWD, host.c_str(), nullptr, 0);  // changed: read afresh
    state.ResumeTiming();
    for (int i = 0; i < kCaptions; ++i) {
      std::string buffer;
      platform::win::GetPrivateProfileString("Menu", "Caption" + std::to_string(i), "", buffer, 255, kFile);
      if (buffer != "Text " + std::to_string(i)) state.SkipWithError("a caption was not found");
    }
  }
}

// The floor: the file's bytes read and its line ends found, once.
void BM_Floor(benchmark::State& state) {
  const std::string host = Prepare(state);
  for (auto _ : state) {
    std::ifstream in(host, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t lines = 0;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + text.size() - p)));
         ++p)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < 6; ++shape)
    for (int mb : {4, 40}) b->Args({shape, mb});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_WindowCaptions)->Apply(Sizes);
BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK_MAIN();
