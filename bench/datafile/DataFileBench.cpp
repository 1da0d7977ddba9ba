// The database text file's import and export against their floors, at 10,000 and 100,000
// records (half time entries, a quarter expenses, an eighth each activities and
// projects):
//   import: LoadDataFromFile  vs  the same items made and saved straight through the Outlook
//           stand-in's API (Items.Add, the same properties, Close olSave);
//   export: SaveDataToFile    vs  the same items read through the API, nothing written.
// Goals: within 2x of the floor at 100,000 records, time per record flat from 10,000 to
// 100,000 (growth 1.0 = linear), and the peak of anonymous memory not growing with the size. Ratios are
// given for real time and for CPU time (the machine's other load adds to the first only).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "addin/datafile/DataFileFormat.h"
#include "addin/datafile/modTools.h"
#include "bench/support/AddinMachine.h"
#include "platform/OleDate.h"
#include "platform/Outlook.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"

namespace {

namespace ol = platform::outlook;
using platform::Variant;

const int kSizes[] = {10000, 100000};
using benchsupport::kDataFolder;
using benchsupport::kStoreFolder;
using benchsupport::Src;


// The process's anonymous resident memory now (heap and stacks, not the store files' mapped
// pages, which the kernel may drop at will), in kB.
long ResidentKb() {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
    std::fclose(f);
  }
  return kb;
}

// Samples the resident size while a job runs; the highest sample above the start.
class PeakSampler {
 public:
  PeakSampler() : start_(ResidentKb()), thread_([this] {
    while (!stop_) {
      const long now = ResidentKb();
      if (now > peak_) peak_ = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }) {}
  long Stop() {
    stop_ = true;
    thread_.join();
    return std::max(0L, peak_.load() - start_);
  }

 private:
  long start_;
  std::atomic<long> peak_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The records of a file of n records, in keyword groups as the writers write them.
std::vector<std::string> Records(int n) {
  std::vector<std::string> lines;
  auto add = [&](int count, auto make) {
    for (int i = 0; i < count; ++i) lines.push_back(make(i));
  };
  add(n / 8, [](int i) { return "Activity;A" + std::to_string(i) + ";C" + std::to_string(i) + ";Activity " +
                                std::to_string(i) + ";Active;;;;;;;;;;;;;;;;;;;;;"; });
  add(n / 8, [](int i) {
    return "Project;P" + std::to_string(i) + ";PC" + std::to_string(i) + ";Project " + std::to_string(i) +
           ";Active;;Client;R1;STD;Standard;T1;FIX;Fixed price;10000;100;False;1;2;2010;28;12;2010;1;1;4501;";
  });
  add(n / 2, [](int i) {
    return "Time;P" + std::to_string(i % 500) + ";PC;Project;E1;Ann Lee;A1;DEV;Development;<By Project>;;;0;True;"
           "Work;Work - Project: Project;" + std::to_string(30 + i % 200) + ";" + std::to_string(i % 60) + ";" +
           std::to_string(8 + i % 9) + ";" + std::to_string(1 + i % 28) + ";" + std::to_string(1 + i % 12) + ";2010;;;;";
  });
  add(n - n / 8 - n / 8 - n / 2, [](int i) {
    return "Expense;P1;PC;Project;E1;Ann Lee;X1;KM;Mileage;PO;" + std::to_string(i % 500) +
           ",5;12;km;R1;True;False;0;0;0;0;Trip;" + std::to_string(1 + i % 28) + ";3;2010;;";
  });
  return lines;
}

class Machine : public benchsupport::AddinMachine {
 public:
  Machine() : AddinMachine("quorvel-bench-datafile") {
    for (int n : kSizes) {
      std::ofstream out(sim::Sandbox::HostPath(std::string(kDataFolder) + File(n)), std::ios::binary);
      for (const auto& line : Records(n)) out << line << "\r\n";
    }
  }
  static std::string File(int n) { return "bench_" + std::to_string(n) + ".txt"; }
  // A new empty data store in place of the one open.
  void FreshStore() {
    auto ns = App()->GetNamespace("MAPI");
    auto folders = ns->Folders();
    for (int i = folders->Count(); i >= 1; --i)
      if (folders->Item(i)->Name() == "Quorvel") ns->RemoveStore(folders->Item(i));
    storebuilder::BuildStore(*ns, storebuilder::ReadHostFile(Src("resources/store/blank-store.xml")),
                             kStoreFolder + std::string("store") + std::to_string(++stores_) + ".pst");
  }

 private:
  int stores_ = 0;
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

std::map<std::string, long> g_peakGrowth;

// Runs the timed part once per iteration on a fresh store, with `prepare` untimed before it.
template <class Prepare, class Work>
void Run(benchmark::State& state, const char* label, Prepare prepare, Work work) {
  for (auto _ : state) {
    state.PauseTiming();
    TheMachine().FreshStore();
    prepare();
    PeakSampler sampler;
    state.ResumeTiming();
    work();
    state.PauseTiming();
    g_peakGrowth[std::string(label) + "/" + std::to_string(state.range(0))] = sampler.Stop();
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(state.range(0));
}

void BM_Import(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, "BM_Import", [] {}, [&] {
    if (!modTools::LoadDataFromFile(false, Machine::File(n))) state.SkipWithError("import failed");
  });
}

// The floor: the same items, their properties set through the API from the decoded values.
void BM_ImportFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto lines = Records(n);
  Run(state, "BM_ImportFloor", [] {}, [&] {
    std::string keyword;
    std::shared_ptr<ol::Items> items;
    const DataFile::DateContext dates;
    for (const auto& line : lines) {
      const auto fields = DataFile::SplitFields(line);
      const auto* layout = DataFile::FindLayout(fields[0]);
      if (fields[0] != keyword) {
        keyword = fields[0];
        const char* path = keyword == "Time"       ? "\\Quorvel\\Time Entries"
                           : keyword == "Expense"  ? "\\Quorvel\\Expenses"
                           : keyword == "Activity" ? "\\Quorvel\\Activities"
                                                   : "\\Quorvel\\Projects";
        items = sim::outlook::FolderByPath(path)->Items();
      }
      auto item = items->Add(layout->messageClass);
      for (const auto& def : layout->fields) {
        const Variant v = DataFile::Decode(def, fields, dates);
        switch (def.target) {
          case DataFile::Target::BillingInformation: item->SetBillingInformation(v.CStr()); break;
          case DataFile::Target::Mileage: item->SetMileage(v.CStr()); break;
          case DataFile::Target::Subject: item->SetSubject(v.CStr()); break;
          case DataFile::Target::Duration: std::dynamic_pointer_cast<ol::JournalItem>(item)->SetDuration(v.CLng()); break;
          case DataFile::Target::Start: std::dynamic_pointer_cast<ol::JournalItem>(item)->SetStart(v.CDate()); break;
          case DataFile::Target::Type: std::dynamic_pointer_cast<ol::JournalItem>(item)->SetType(v.CStr()); break;
          case DataFile::Target::UserProperty:
            (layout->propertiesAdded ? item->UserProperties()->Add(def.property, def.addType)
                                     : item->UserProperties()->Find(def.property))
                ->SetValue(v);
            break;
          default: break;
        }
      }
      item->Close(ol::olSave);
    }
  });
}

void BM_Export(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, "BM_Export", [&] { modTools::LoadDataFromFile(false, Machine::File(n)); },
      [&] { modTools::SaveDataToFile("export_" + std::to_string(n) + ".txt"); });
}

// The floor: every item of the exported folders walked and every property the export reads
// read through the API; nothing is written.
void BM_ExportFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, "BM_ExportFloor", [&] { modTools::LoadDataFromFile(false, Machine::File(n)); }, [&] {
    size_t values = 0;
    const std::pair<const char*, const char*> folders[] = {{"\\Quorvel\\Activities", "Activity"},
                                                           {"\\Quorvel\\Projects", "Project"},
                                                           {"\\Quorvel\\Time Entries", "Time"},
                                                           {"\\Quorvel\\Expenses", "Expense"}};
    for (const auto& [path, keyword] : folders) {
      const auto* layout = DataFile::FindLayout(keyword);
      auto items = sim::outlook::FolderByPath(path)->Items();
      const int32_t count = items->Count();
      for (int32_t i = 1; i <= count; ++i) {
        auto item = items->Item(i);
        for (const auto& def : layout->fields) {
          if (def.index < 0) continue;
          switch (def.target) {
            case DataFile::Target::BillingInformation: values += item->BillingInformation().size(); break;
            case DataFile::Target::Mileage: values += item->Mileage().size(); break;
            case DataFile::Target::Subject: values += item->Subject().size(); break;
            case DataFile::Target::Duration: values += std::dynamic_pointer_cast<ol::JournalItem>(item)->Duration(); break;
            case DataFile::Target::Start: values += static_cast<size_t>(std::dynamic_pointer_cast<ol::JournalItem>(item)->Start()); break;
            case DataFile::Target::UserProperty: {
              auto p = item->UserProperties()->Find(def.property);
              values += p ? p->Value().CStr().size() : 0;
              break;
            }
            default: break;
          }
        }
      }
    }
    benchmark::DoNotOptimize(values);
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
BENCHMARK(BM_ImportFloor)->Apply(Sizes);
BENCHMARK(BM_Import)->Apply(Sizes);
BENCHMARK(BM_ExportFloor)->Apply(Sizes);
BENCHMARK(BM_Export)->Apply(Sizes);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-10s %8s %12s %12s %7s %12s %12s %9s %22s %16s\n", "operation", "records", "ms",
                "floor ms", "ratio", "cpu ms", "floor cpu", "cpu ratio", "cpu growth (1 = linear)",
                "peak growth kB");
    for (const auto& [mine, floor] : {std::pair{"BM_Import", "BM_ImportFloor"}, {"BM_Export", "BM_ExportFloor"}}) {
      double previous = 0;
      int previousN = 0;
      for (int n : kSizes) {
        const std::string suffix = "/" + std::to_string(n) + "/iterations:1/real_time";
        auto a = times_.find(mine + suffix), b = times_.find(floor + suffix);
        if (a == times_.end() || b == times_.end()) continue;
        char growth[32] = "-";
        const auto [real, cpu] = a->second;
        const auto [floorReal, floorCpu] = b->second;
        if (previous > 0) std::snprintf(growth, sizeof growth, "%.2f", (cpu / previous) / (double(n) / previousN));
        std::printf("%-10s %8d %12.1f %12.1f %7.2f %12.1f %12.1f %9.2f %22s %16ld\n", mine + 3, n, real, floorReal,
                    real / floorReal, cpu, floorCpu, cpu / floorCpu, growth,
                    g_peakGrowth[std::string(mine) + "/" + std::to_string(n)]);
        previous = cpu;
        previousN = n;
      }
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> times_;  // real, CPU
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMachine();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
