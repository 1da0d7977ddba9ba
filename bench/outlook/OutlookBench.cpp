// The Outlook stand-in's Restrict, Find and Sort against their floor: the same query written
// straight in SQLite on the same store file, over folders of 1,000, 10,000 and 100,000 journal
// items with four user properties each. Goal: within 3x of the floor at 100,000 items, and
// growing no faster than n log n. After the runs a table of ratios and growth is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Outlook.h"
#include "sim/outlook/FolderImpl.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/outlook/StoreSql.h"
#include "sim/windows/Sandbox.h"

namespace {

namespace ol = platform::outlook;
const int kSizes[] = {1000, 10000, 100000};

std::string Num(const char* prefix, int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%06d", prefix, v);
  return buf;
}

class Machine {
 public:
  Machine() {
    root_ = (std::filesystem::temp_directory_path() / "quorvel-bench-outlook").string();
    std::filesystem::remove_all(root_);
    sim::Sandbox::Create(root_);
    sim::Sandbox::SetTranscriptSink([](const std::string&) {});
    // A fixed clock: reading the running clock costs registry reads per item saved.
    sim::Sandbox::SetClock(platform::SystemTime{2010, 5, 1, 6, 9, 0, 0, 0});
    auto app = sim::outlook::StartOutlook();
    auto root = app->GetNamespace("MAPI")->Folders()->Item(1);
    for (int n : kSizes) Fill(root->Folders()->Add("Bench " + std::to_string(n), ol::olFolderJournal), n);
    auto folder = std::dynamic_pointer_cast<sim::outlook::FolderImpl>(root);
    path_ = sim::Sandbox::HostPath(folder->GetStore()->Path());
    folder->GetStore()->Db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  ~Machine() {
    sim::outlook::QuitOutlook();
    sim::Sandbox::Close();
    std::filesystem::remove_all(root_);
  }
  std::shared_ptr<ol::MAPIFolder> Folder(int n) {
    return sim::outlook::FolderByPath("\\Personal Folders\\Bench " + std::to_string(n));
  }
  const std::string& StorePath() const { return path_; }

 private:
  static void Fill(const std::shared_ptr<ol::MAPIFolder>& folder, int n) {
    auto& store = *std::dynamic_pointer_cast<sim::outlook::FolderImpl>(folder)->GetStore();
    auto items = folder->Items();
    sim::outlook::StoreDb::Transaction tx(store.Db());  // one commit for the whole fill
    for (int i = 0; i < n; ++i) {
      auto item = std::dynamic_pointer_cast<ol::JournalItem>(items->Add());
      item->SetSubject(Num("Item ", static_cast<int>((i * 7919LL) % n)));
      item->SetBillingInformation(Num("ID", i));
      item->SetStart(40179.0 + i % 1000);
      item->SetEnd(40179.0 + (i * 37) % 1000);
      auto props = item->UserProperties();
      props->Add("status id", ol::olText)->SetValue(i % 20 == 0 ? "Active" : "Inactive");
      props->Add("rate indicator", ol::olYesNo)->SetValue(i % 2 == 0);
      props->Add("amount", ol::olNumber)->SetValue(static_cast<double>((i * 13) % 1000));
      props->Add("project id", ol::olText)->SetValue(Num("P", i % 100));
      item->Save();
    }
    tx.Commit();
  }

  std::string root_;
  std::string path_;
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

// A plain connection on the store file, for the floor queries.
class Raw {
 public:
  Raw() {
    if (sqlite3_open(TheMachine().StorePath().c_str(), &db_) != SQLITE_OK) throw std::runtime_error("open");
    // The same connection settings as the stand-in's.
    sqlite3_exec(db_, "PRAGMA cache_size=-32768; PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
  }
  ~Raw() { sqlite3_close(db_); }
  int64_t Scalar(const std::string& sql, const std::string& arg) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    sqlite3_bind_text(s, 1, arg.c_str(), -1, SQLITE_TRANSIENT);
    int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
  }
  // Runs a query with int64 parameters and reads column 1 as text of every row.
  size_t Rows(const std::string& sql, const std::vector<int64_t>& args, std::vector<std::string>* texts = nullptr) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    for (size_t i = 0; i < args.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), args[i]);
    size_t n = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++n;
      if (texts) texts->emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
    return n;
  }
  // Runs a query with int64 parameters and reads every column of every row as its type
  // gives it (numbers as numbers, texts copied); returns the count of rows.
  size_t ReadAll(const std::string& sql, const std::vector<int64_t>& args) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    for (size_t i = 0; i < args.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), args[i]);
    size_t n = 0;
    std::vector<std::string> texts;
    double sum = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      ++n;
      for (int c = 0, count = sqlite3_column_count(s); c < count; ++c) {
        switch (sqlite3_column_type(s, c)) {
          case SQLITE_TEXT: texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, c))); break;
          case SQLITE_NULL: break;
          default: sum += sqlite3_column_double(s, c);
        }
      }
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(texts);
    benchmark::DoNotOptimize(sum);
    return n;
  }
  // Runs a query with int64 parameters and collects column 0 of every row.
  void Ids(const std::string& sql, const std::vector<int64_t>& args, std::vector<int64_t>& ids) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
    for (size_t i = 0; i < args.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), args[i]);
    while (sqlite3_step(s) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
  }
  int64_t Pid(const std::string& name) { return Scalar("SELECT id FROM propnames WHERE name_k = ?1", name); }
  int64_t FolderId(int n) { return Scalar("SELECT id FROM folders WHERE name = ?1", "Bench " + std::to_string(n)); }

 private:
  sqlite3* db_ = nullptr;
};

// ---- Restrict: the active rates, walked reading their subjects. Every match becomes an item
// object with all its fields and user properties, so the floor reads the same: each matching
// item's row whole, then the user properties of the matches ----

constexpr const char* kRestrict = "[status id] = \"Active\" and [rate indicator] = True";

void BM_Restrict(benchmark::State& state) {
  auto folder = TheMachine().Folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = folder->Items()->Restrict(kRestrict);
    std::vector<std::string> subjects;
    for (const auto& item : *r) subjects.push_back(item->Subject());
    if (subjects.size() != static_cast<size_t>(state.range(0) / 20)) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(subjects);
  }
}

void BM_RestrictFloor(benchmark::State& state) {
  Raw raw;
  int64_t f = raw.FolderId(static_cast<int>(state.range(0)));
  int64_t status = raw.Pid("status id"), indicator = raw.Pid("rate indicator");
  const std::string matches =
      "SELECT a.item_id FROM props a JOIN props b ON b.item_id = a.item_id AND b.pid = ?3 AND "
      "b.value = 1 WHERE a.folder_id = ?1 AND a.pid = ?2 AND a.value = 'active' ORDER BY a.item_id";
  for (auto _ : state) {
    std::vector<int64_t> ids;
    raw.Ids(matches, {f, status, indicator}, ids);
    std::string in;
    for (int64_t id : ids) in += (in.empty() ? "" : ",") + std::to_string(id);
    const size_t found = raw.ReadAll("SELECT * FROM items WHERE id IN (" + in + ") ORDER BY id", {});
    raw.ReadAll("SELECT p.item_id, n.name, p.type, p.value, p.text FROM props p JOIN propnames n"
                " ON n.id = p.pid WHERE p.item_id IN (" + in + ") ORDER BY p.item_id, p.seq", {});
    if (found != static_cast<size_t>(state.range(0) / 20)) state.SkipWithError("wrong count");
  }
}

// ---- Restrict alone: the matches counted, no item read ----

void BM_RestrictCount(benchmark::State& state) {
  auto folder = TheMachine().Folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (folder->Items()->Restrict(kRestrict)->Count() != state.range(0) / 20) state.SkipWithError("wrong count");
  }
}

void BM_RestrictCountFloor(benchmark::State& state) {
  Raw raw;
  int64_t f = raw.FolderId(static_cast<int>(state.range(0)));
  int64_t status = raw.Pid("status id"), indicator = raw.Pid("rate indicator");
  const std::string sql =
      "SELECT i.id, NULL FROM props a JOIN props b ON b.item_id = a.item_id AND b.pid = ?3 AND "
      "b.value = 1 JOIN items i ON i.id = a.item_id WHERE a.folder_id = ?1 AND a.pid = ?2 AND "
      "a.value = 'active' ORDER BY i.id";
  for (auto _ : state) {
    std::vector<int64_t> ids;
    raw.Ids(sql, {f, status, indicator}, ids);
    if (ids.size() != static_cast<size_t>(state.range(0) / 20)) state.SkipWithError("wrong count");
  }
}

// ---- Find: one item by its id, then every item of a project with FindNext ----

void BM_Find(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto items = TheMachine().Folder(n)->Items();
  for (auto _ : state) {
    auto item = items->Find("[BillingInformation] = \"" + Num("ID", n / 2) + "\"");
    if (!item) state.SkipWithError("not found");
    benchmark::DoNotOptimize(item->Subject());
  }
}

void BM_FindFloor(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Raw raw;
  int64_t f = raw.FolderId(n);
  std::string id = sim::outlook::FoldText(Num("ID", n / 2));
  for (auto _ : state) {
    std::vector<std::string> subjects;
    raw.Rows("SELECT i.id, i.subject FROM items i WHERE i.folder_id = ?1 AND i.billing_information_k = '" +
                 id + "' ORDER BY i.id LIMIT 1",
             {f}, &subjects);
    if (subjects.size() != 1) state.SkipWithError("not found");
    benchmark::DoNotOptimize(subjects);
  }
}

void BM_FindNext(benchmark::State& state) {
  auto items = TheMachine().Folder(static_cast<int>(state.range(0)))->Items();
  for (auto _ : state) {
    size_t found = 0;
    for (auto item = items->Find("[project id] = 'P000007'"); item; item = items->FindNext()) {
      benchmark::DoNotOptimize(item->Subject());
      ++found;
    }
    if (found != static_cast<size_t>(state.range(0) / 100)) state.SkipWithError("wrong count");
  }
}

void BM_FindNextFloor(benchmark::State& state) {
  Raw raw;
  int64_t f = raw.FolderId(static_cast<int>(state.range(0)));
  int64_t project = raw.Pid("project id");
  const std::string sql =
      "SELECT i.id, i.subject FROM props p JOIN items i ON i.id = p.item_id WHERE p.folder_id = ?1 "
      "AND p.pid = ?2 AND p.value = 'p000007' ORDER BY i.id";
  for (auto _ : state) {
    std::vector<std::string> subjects;
    raw.Rows(sql, {f, project}, &subjects);
    if (subjects.size() != static_cast<size_t>(state.range(0) / 100)) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(subjects);
  }
}

// ---- Sort: by Subject, and by a user property descending; first 50 items and the last ----

template <bool ByUserProperty>
void BM_Sort(benchmark::State& state) {
  auto folder = TheMachine().Folder(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto items = folder->Items();
    if (ByUserProperty)
      items->Sort("[amount]", true);
    else
      items->Sort("[Subject]");
    std::vector<std::string> subjects;
    for (int i = 1; i <= 50; ++i) subjects.push_back(items->Item(i)->Subject());
    subjects.push_back(items->Item(items->Count())->Subject());
    benchmark::DoNotOptimize(subjects);
  }
}

// The floor reads what the sorted collection needs: the ids in order, then the items shown.
template <bool ByUserProperty>
void BM_SortFloor(benchmark::State& state) {
  Raw raw;
  int64_t f = raw.FolderId(static_cast<int>(state.range(0)));
  int64_t amount = raw.Pid("amount");
  const std::string sql =
      ByUserProperty
          ? "SELECT i.id, p.value FROM items i LEFT JOIN props p ON p.item_id = i.id AND p.pid = ?2"
            " WHERE i.folder_id = ?1 ORDER BY p.value DESC, i.id DESC"
          : "SELECT i.id, i.subject_k FROM items i WHERE i.folder_id = ?1 ORDER BY i.subject_k, i.id";
  const std::vector<int64_t> args = ByUserProperty ? std::vector<int64_t>{f, amount} : std::vector<int64_t>{f};
  for (auto _ : state) {
    std::vector<int64_t> ids;
    raw.Ids(sql, args, ids);
    std::vector<std::string> subjects;
    for (int i = 0; i < 50; ++i) raw.Rows("SELECT id, subject FROM items WHERE id = ?1", {ids[i]}, &subjects);
    raw.Rows("SELECT id, subject FROM items WHERE id = ?1", {ids.back()}, &subjects);
    benchmark::DoNotOptimize(subjects);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Restrict)->Apply(Sizes);
BENCHMARK(BM_RestrictFloor)->Apply(Sizes);
BENCHMARK(BM_RestrictCount)->Apply(Sizes);
BENCHMARK(BM_RestrictCountFloor)->Apply(Sizes);
BENCHMARK(BM_Find)->Apply(Sizes);
BENCHMARK(BM_FindFloor)->Apply(Sizes);
BENCHMARK(BM_FindNext)->Apply(Sizes);
BENCHMARK(BM_FindNextFloor)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Sort, false)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SortFloor, false)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_Sort, true)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_SortFloor, true)->Apply(Sizes);

// Collects the runs to print the ratios to the floor and the growth from size to size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // With repetitions the fastest counts: the machine's other load only ever adds time.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      // Keyed without the repetition count, so repeated runs of one size meet.
      std::string key = r.run_name.function_name;
      if (!r.run_name.args.empty()) key += "/" + r.run_name.args;
      auto [it, fresh] = times_.emplace(key, r.GetAdjustedRealTime());
      if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-26s %9s %12s %12s %7s %s\n", "operation", "items", "stand-in ms", "floor ms",
                "ratio", "growth vs n log n (1.0 = n log n)");
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_Restrict", "BM_RestrictFloor"},   {"BM_RestrictCount", "BM_RestrictCountFloor"},
        {"BM_Find", "BM_FindFloor"},
        {"BM_FindNext", "BM_FindNextFloor"},   {"BM_Sort<false>", "BM_SortFloor<false>"},
        {"BM_Sort<true>", "BM_SortFloor<true>"}};
    for (const auto& [mine, floor] : pairs) {
      double previous = 0;
      int previousN = 0;
      for (int n : kSizes) {
        std::string suffix = "/" + std::to_string(n);
        auto a = times_.find(mine + suffix), b = times_.find(floor + suffix);
        if (a == times_.end() || b == times_.end()) continue;
        std::string growth = "-";
        if (previous > 0) {
          double nlogn = (n * std::log2(n)) / (previousN * std::log2(previousN));
          char buf[32];
          std::snprintf(buf, sizeof buf, "%.2f", (a->second / previous) / nlogn);
          growth = buf;
        }
        std::printf("%-26s %9d %12.3f %12.3f %7.2f %s\n", mine, n, a->second, b->second,
                    a->second / b->second, growth.c_str());
        previous = a->second;
        previousN = n;
      }
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TheMachine();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
