// The error log's line against its floor, and the import of a file of lines without keyword
// (each logged once) against the same floor:
//   BM_Log:    modLogs::LogError, n lines               floor: as many lines of the same
//   BM_Import: LoadDataFromFile of n lines that have        length appended to the same file
//              no keyword                                   with open, write, close each
// The logger too opens, appends and closes for each line; what it costs beyond the floor is
// the sandbox's work for a Windows file operation (the path matched without regard to case,
// attributes, companions) and the clock. Counters: the floor's time, the ratio to it in real
// and in processor time (the machine's other load adds to the first only), and the time a
// line. Goal: 400,000 lines through the import within 30 s, the time a line flat with n.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/datafile/modTools.h"
#include "bench/support/AddinMachine.h"
#include "common/modLogs.h"
#include "platform/ComError.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/windows/Sandbox.h"

namespace {

const int kLogSizes[] = {10000, 100000};
const int kImportSizes[] = {40000, 400000};
constexpr const char* kDescription = "Line 123456: no record keyword, and no folder before it; the line makes nothing";

using benchsupport::kDataFolder;
using benchsupport::kStoreFolder;
using benchsupport::Src;

std::string ImportFile(int n) { return "nokeyword_" + std::to_string(n) + ".txt"; }

class Machine : public benchsupport::AddinMachine {
 public:
  Machine() : AddinMachine("quorvel-bench-logs-" + std::to_string(::getpid())) {
    logFile_ = sim::Sandbox::HostPath(modLogs::LogFilePath());
    storebuilder::BuildStore(*App()->GetNamespace("MAPI"), storebuilder::ReadHostFile(Src("resources/store/blank-store.xml")),
                             kStoreFolder + std::string("store.pst"));
    for (int n : kImportSizes) {
      std::ofstream out(sim::Sandbox::HostPath(kDataFolder + ImportFile(n)), std::ios::binary);
      for (int i = 0; i < n; ++i) out << ";A" << i << ";C;N\r\n";
    }
  }
  // The error log's file on the host, removed before each run.
  const std::string& LogFile() const { return logFile_; }

 private:
  std::string logFile_;
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

// The real and processor time of a job, in ms.
struct Times {
  double real = 0, cpu = 0;
};
double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
template <class Work>
Times Measure(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuMs();
  work();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          CpuMs() - cpuStart};
}

// The floor: n lines as long as the logger's, each appended by opening the file, writing and
// closing, as the logger does.
Times Floor(int n) {
  const std::string line = "5/1/10 6:09:00 5 " + std::string(kDescription) +
                           " Quorvel modTools.LoadDataFromFile 3.4.1 0\r\n";
  std::filesystem::remove(TheMachine().LogFile());
  return Measure([&] {
    for (int i = 0; i < n; ++i) {
      const int fd = ::open(TheMachine().LogFile().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
      [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  });
}

// Times `work` (n lines) on no log file, and beside it the floor of as many lines.
template <class Work>
void Compare(benchmark::State& state, Work work) {
  const int n = static_cast<int>(state.range(0));
  Times mine, floor;
  for (auto _ : state) {
    floor = Floor(n);
    std::filesystem::remove(TheMachine().LogFile());
    mine = Measure([&] { work(state, n); });
    state.SetIterationTime(mine.real / 1e3);
  }
  state.counters["floor_ms"] = floor.real;
  state.counters["ratio"] = mine.real / floor.real;
  state.counters["cpu_ratio"] = mine.cpu / floor.cpu;
  state.counters["us_a_line"] = mine.real * 1e3 / n;
  state.counters["floor_us_a_line"] = floor.real * 1e3 / n;
}

void BM_Log(benchmark::State& state) {
  Compare(state, [](benchmark::State&, int n) {
    for (int i = 0; i < n; ++i) {
      platform::Err().Clear();
      platform::Err().Number = 5;
      platform::Err().Description = kDescription;
      platform::Err().Source = "Quorvel";
      modLogs::LogError("modTools.LoadDataFromFile");
    }
  });
}

void BM_Import(benchmark::State& state) {
  Compare(state, [](benchmark::State& s, int n) {
    if (!modTools::LoadDataFromFile(false, ImportFile(n))) s.SkipWithError("import failed");
  });
}

void Sizes(benchmark::internal::Benchmark* b, const int (&sizes)[2]) {
  for (int n : sizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
}
BENCHMARK(BM_Log)->Apply([](auto* b) { Sizes(b, kLogSizes); });
BENCHMARK(BM_Import)->Apply([](auto* b) { Sizes(b, kImportSizes); });

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMachine();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
