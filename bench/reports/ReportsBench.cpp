// A plain report grouped by project with sums, and a cross report (projects down, employees
// across, amounts summed, totals column and row), over one month of a store of a year's time
// entries and expenses; each against its floor, measured in the same run: the same rows read
// by one SQLite query from the store file, inserted into a SQLite table in one transaction,
// grouped by one SQLite query and written by libxlsxwriter. Prints the ratios; the goal is at
// most 2. QUORVEL_BENCH_ENTRIES sets the number of time entries (100000; a tenth as expenses).
// Memory: each report (and floor) runs again alone in a fresh child process, over the year's
// store and over a store a tenth of its size holding the same month's rows; the growth of
// anonymous memory of each is printed, and whether it stays the same for the same month (bounded
// by the report) rather than growing with the store.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <malloc.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "addin/reports/modReports.h"
#include "common/modGlobals.h"
#include "platform/Ado.h"
#include "platform/Com.h"
#include "platform/OleDate.h"
#include "platform/Outlook.h"
#include "resources/tools/StoreBuilder.h"
#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"

namespace fs = std::filesystem;
namespace ol = platform::outlook;
using platform::Variant;

namespace {

const std::string kUser = "C:\\Users\\user\\AppData\\Roaming\\Nordavex\\Quorvel";
const std::string kStore = kUser + "\\data\\quorvel.pst";
constexpr int kProjects = 50, kActivities = 10, kEmployees = 20, kRates = 5;

double Day(int dayOfYear) { return platform::ole::DateSerial(2010, 1, 1) + dayOfYear; }
const double kFrom = platform::ole::DateSerial(2010, 5, 1), kTo = platform::ole::DateSerial(2010, 5, 31);

int Entries() {
  const char* env = std::getenv("QUORVEL_BENCH_ENTRIES");
  return env ? std::atoi(env) : 100000;
}

// The store to build: the year's, or a tenth of it keeping every row of the reported month
// (the same items as in the year's store) and every thin-th row of the other months.
bool tenthStore = false;

bool InMonth(double day) { return day >= kFrom && day < kTo + 1; }

int Thinning(int n) {
  if (!tenthStore) return 1;
  int month = 0;
  for (int i = 0; i < n; ++i) month += InMonth(Day(i * 365 / n));
  return std::max(1, (n - month) / std::max(1, n / 10 - month));
}

bool Kept(int i, int n, int thin) { return thin == 1 || InMonth(Day(i * 365 / n)) || i % thin == 0; }

void Prop(const std::shared_ptr<ol::Item>& item, const std::string& name, const Variant& v, ol::OlUserPropertyType t) {
  item->UserProperties()->Add(name, t)->SetValue(v);
}

std::shared_ptr<ol::MAPIFolder> Folder(const std::string& path) {
  auto f = modGlobals::OutlookApp->GetNamespace("MAPI")->Folders()->Item("Quorvel");
  size_t at = 0;
  for (size_t next; at <= path.size(); at = next + 1) {
    next = path.find('\\', at);
    if (next == std::string::npos) next = path.size();
    f = f->Folders()->Item(path.substr(at, next - at));
  }
  return f;
}

void Reference(const std::string& path, const std::string& cls, const std::string& id, const std::string& name,
               const std::string& client = {}) {
  auto item = Folder(path)->Items()->Add(cls);
  item->SetSubject(name);
  item->SetBillingInformation(id);
  item->SetMileage("C-" + id);
  Prop(item, "status id", Variant("Active"), ol::olText);
  if (cls == "IPM.Activity.Rate") Prop(item, "rate indicator", Variant(true), ol::olYesNo);
  if (!client.empty()) std::dynamic_pointer_cast<ol::JournalItem>(item)->SetContactNames(client);
  item->Save();
}

void Fill(int entries) {
  for (int p = 0; p < kProjects; ++p)
    Reference("Projects", "IPM.Activity.Project", "P" + std::to_string(p), "Project " + std::to_string(p),
              "Client " + std::to_string(p % 7));
  for (int a = 0; a < kActivities; ++a)
    Reference("Activities", "IPM.Activity.Activity", "A" + std::to_string(a), "Activity " + std::to_string(a));
  for (int r = 0; r < kRates; ++r) {
    Reference("Rates", "IPM.Activity.Rate", "R" + std::to_string(r), "Rate " + std::to_string(r));
    auto data = Folder("Rates")->Items()->Add("IPM.Activity.RateData");
    Prop(data, "rate id", Variant("R" + std::to_string(r)), ol::olText);
    Prop(data, "activity id", Variant(""), ol::olText);
    Prop(data, "employee id", Variant(""), ol::olText);
    Prop(data, "begin date", Variant::Date(platform::ole::DateSerial(2009, 1, 1)), ol::olDateTime);
    Prop(data, "rate amount", Variant(50.0 + 10 * r), ol::olNumber);
    Prop(data, "rate indicator", Variant(false), ol::olYesNo);
    data->Save();
  }
  auto employees = Folder("Employees")->Items();
  for (int e = 0; e < kEmployees; ++e) {
    auto c = std::dynamic_pointer_cast<ol::ContactItem>(employees->Add(ol::olContactItem));
    c->SetFullName("Employee " + std::to_string(e));
    c->SetBillingInformation("E" + std::to_string(e));
    c->Save();
  }
  const int thin = Thinning(entries), expenseThin = Thinning(entries / 10);
  auto times = Folder("Time Entries")->Items();
  for (int i = 0; i < entries; ++i) {
    if (!Kept(i, entries, thin)) continue;
    auto item = times->Add("IPM.Activity");
    auto j = std::dynamic_pointer_cast<ol::JournalItem>(item);
    item->SetSubject("Entry " + std::to_string(i));
    j->SetStart(Day(i * 365 / entries) + (8 + i % 9) / 24.0);
    j->SetDuration(15 * (1 + i % 8));
    Prop(item, "project id", Variant("P" + std::to_string(i % kProjects)), ol::olText);
    Prop(item, "activity id", Variant("A" + std::to_string(i % kActivities)), ol::olText);
    Prop(item, "employee id", Variant("E" + std::to_string(i % kEmployees)), ol::olText);
    Prop(item, "rate id", Variant("R" + std::to_string(i % kRates)), ol::olText);
    Prop(item, "billable", Variant(i % 3 != 0), ol::olYesNo);
    item->Save();
  }
  auto expenses = Folder("Expenses")->Items();
  for (int i = 0; i < entries / 10; ++i) {
    if (!Kept(i, entries / 10, expenseThin)) continue;
    auto item = expenses->Add("IPM.Activity.Expense");
    item->SetSubject("Expense " + std::to_string(i));
    Prop(item, "expense date", Variant::Date(Day(i * 365 / (entries / 10))), ol::olDateTime);
    Prop(item, "project id", Variant("P" + std::to_string(i % kProjects)), ol::olText);
    Prop(item, "employee id", Variant("E" + std::to_string(i % kEmployees)), ol::olText);
    Prop(item, "expense amount", Variant(10.0 + i % 90), ol::olNumber);
    item->Save();
  }
}

// One machine for the run: Outlook with the store (built once per size and kept in the temp
// folder), the report files, the process globals and two report definitions.
struct Machine {
  std::string root;
  int16_t plainId = 0, crossId = 0;
  std::string storeFile;
  Machine() {
    const int entries = Entries();
    root = (fs::temp_directory_path() / ("quorvel-bench-reports-" + std::to_string(getpid()))).string();
    fs::remove_all(root);
    sim::Sandbox::Create(root);
    sim::Sandbox::SetTranscriptSink([](const std::string&) {});
    fs::create_directories(sim::Sandbox::HostPath(kUser + "\\logs"));
    fs::create_directories(sim::Sandbox::HostPath(kUser + "\\data"));
    fs::copy(QUORVEL_REPORT_FILES_DIR, sim::Sandbox::HostPath(kUser + "\\reports"), fs::copy_options::recursive);
    sim::outlook::LoadForms(std::string(QUORVEL_SOURCE_DIR) + "/resources/forms");
    modGlobals::OutlookApp = sim::outlook::StartOutlook();
    storeFile = sim::Sandbox::HostPath(kStore);
    const fs::path cached = fs::temp_directory_path() / ("quorvel-bench-store-" + std::to_string(entries) +
                                                         (tenthStore ? "-tenth" : "") + ".pst");
    if (fs::exists(cached)) {
      fs::copy_file(cached, storeFile);
      modGlobals::OutlookApp->GetNamespace("MAPI")->AddStore(kStore);
    } else {
      storebuilder::BuildStore(*modGlobals::OutlookApp->GetNamespace("MAPI"),
                               storebuilder::ReadHostFile(std::string(QUORVEL_SOURCE_DIR) + "/resources/store/blank-store.xml"),
                               kStore);
      std::cerr << "building a store of " << (tenthStore ? "a tenth of " : "") << entries
                << " time entries (kept as " << cached << ")\n";
      Fill(entries);
      sim::outlook::QuitOutlook();
      fs::copy_file(storeFile, cached);
      modGlobals::OutlookApp = sim::outlook::StartOutlook();
      modGlobals::OutlookApp->GetNamespace("MAPI")->AddStore(kStore);
    }
    sim::outlook::OpenExplorer();
    modGlobals::ReportsConnection = "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + kUser + "\\reports\\reports.mdb;";
    modGlobals::TempConnection = "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + kUser + "\\reports\\temp.mdb;";
    plainId = Define("Bench plain", 0, {"'project_name', 0, 1, 1, 1, 1, 0", "'entry_date', 0, 2, 0, 0, 1, 0",
                                        "'employee_name', 0, 3, 0, 0, 0, 0", "'purpose', 0, 4, 0, 0, 0, 0",
                                        "'duration', 0, 5, 0, 0, 0, 1", "'Amount', 0, 6, 0, 0, 0, 1"});
    crossId = Define("Bench cross", 1, {"'project_name', 0, 1, 1, 0, 1, 0", "'employee_name', 1, 0, 0, 0, 0, 0",
                                        "'Amount', 2, 0, 0, 0, 0, 3"});
  }
  // fields: name, location, position, grouping, grouping position, sorting, total
  int16_t Define(const std::string& name, int type, const std::vector<std::string>& fields) {
    auto cn = platform::CreateObjectAs<platform::ado::Connection>("ADODB.Connection");
    cn->Open(modGlobals::ReportsConnection);
    cn->Execute("INSERT INTO reports (report_name, source_code, type_code, template_name, sorting_indicator, "
                "selected_field_code, billable_indicator, report_summary) VALUES ('" + name + "', 6, " +
                std::to_string(type) + ", 'blank.xlt', 99, -1, 0, False)");
    const int16_t id = static_cast<int16_t>(
        cn->Execute("SELECT report_id FROM reports WHERE report_name = '" + name + "'")->Fields()->Item(0)->Value().CInt());
    for (const auto& f : fields)
      cn->Execute("INSERT INTO report_fields (field_name, field_location_indicator, field_position, "
                  "field_grouping_indicator, field_grouping_position, field_sorting_indicator, field_total_indicator, "
                  "report_id, field_filter_indicator, field_sorting_position) VALUES (" + f + ", " +
                  std::to_string(id) + ", 0, 0)");
    cn->Close();
    return id;
  }
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

// ---- The floor ----

sqlite3* Open(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  return db;
}

// The month's time entries and expenses with their project, employee and amount, read by one
// query from the store file. The named-property ids and folder ids are looked up first (in the
// statement's text, as a prepared query of the store would hold them).
std::string RowsSql(sqlite3* store) {
  auto id = [&](const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string v = "0";
    if (sqlite3_prepare_v2(store, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      v = std::to_string(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return v;
  };
  auto pid = [&](const char* name) { return id(std::string("SELECT id FROM propnames WHERE name = '") + name + "'"); };
  auto folder = [&](const char* name) { return id(std::string("SELECT id FROM folders WHERE name = '") + name + "'"); };
  auto prop = [&](const std::string& item, const char* name) {
    return "(SELECT COALESCE(text, value) FROM props WHERE item_id = " + item + ".id AND pid = " + pid(name) + ")";
  };
  const std::string projects = folder("Projects"), employees = folder("Employees"), rates = folder("Rates");
  auto names = [&](const std::string& item) {
    return "(SELECT subject FROM items WHERE folder_id = " + projects + " AND billing_information = " +
           prop(item, "project id") + "), (SELECT full_name FROM items WHERE folder_id = " + employees +
           " AND billing_information = " + prop(item, "employee id") + ")";
  };
  return "SELECT 0, i.start_time, i.duration, i.subject, " + names("i") + ", i.duration / 60.0 * " +
         "(SELECT COALESCE(a.text, a.value) FROM props r JOIN props a ON a.item_id = r.item_id AND a.pid = " +
         pid("rate amount") + " WHERE r.folder_id = " + rates + " AND r.pid = " + pid("rate id") + " AND r.value = " +
         prop("i", "rate id") + ") FROM items i WHERE i.folder_id = " + folder("Time Entries") +
         " AND i.start_time >= ?1 AND i.start_time < ?2 UNION ALL SELECT 1, d.value, NULL, x.subject, " + names("x") +
         ", " + prop("x", "expense amount") + " FROM props d JOIN items x ON x.id = d.item_id WHERE d.folder_id = " +
         folder("Expenses") + " AND d.pid = " + pid("expense date") + " AND d.value >= ?1 AND d.value < ?2";
}

void Floor(bool cross, const std::string& dir) {
  sqlite3* store = Open(TheMachine().storeFile);
  sqlite3* scratch = Open(dir + "/floor.db");
  sqlite3_exec(scratch, "DROP TABLE IF EXISTS e; CREATE TABLE e(t, d, m, s, p, emp, a); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(store, RowsSql(store).c_str(), -1, &read, nullptr);
  sqlite3_bind_double(read, 1, kFrom);
  sqlite3_bind_double(read, 2, kTo + 1);
  sqlite3_prepare_v2(scratch, "INSERT INTO e VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &ins, nullptr);
  while (sqlite3_step(read) == SQLITE_ROW) {
    for (int c = 0; c < 7; ++c) sqlite3_bind_value(ins, c + 1, sqlite3_column_value(read, c));
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(read);
  sqlite3_finalize(ins);
  sqlite3_exec(scratch, "COMMIT", nullptr, nullptr, nullptr);
  lxw_workbook* wb = workbook_new((dir + "/floor.xlsx").c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(scratch, cross ? "SELECT p, emp, sum(a) FROM e GROUP BY p, emp ORDER BY p, emp"
                                    : "SELECT p, NULL, sum(m), sum(a), 1 FROM e GROUP BY p UNION ALL "
                                      "SELECT p, d, m, a, 2 FROM e ORDER BY 1, 5, 2",
                     -1, &q, nullptr);
  int row = 7;
  while (sqlite3_step(q) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(q); ++c) {
      if (sqlite3_column_type(q, c) == SQLITE_TEXT)
        worksheet_write_string(ws, row, c, reinterpret_cast<const char*>(sqlite3_column_text(q, c)), nullptr);
      else if (sqlite3_column_type(q, c) != SQLITE_NULL)
        worksheet_write_number(ws, row, c, sqlite3_column_double(q, c), nullptr);
    }
    ++row;
  }
  sqlite3_finalize(q);
  workbook_close(wb);
  sqlite3_close(scratch);
  sqlite3_close(store);
}

// Wall and processor seconds of the best run of each; on a shared machine the processor time
// (of the whole process: the Jet stand-in commits on a thread of its own) is the fairer measure.
struct Times {
  double wall = 0, cpu = 0;
};
std::map<std::string, Times> seconds;

double ProcessCpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

template <class F>
void Timed(const std::string& name, benchmark::State& state, F f) {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = ProcessCpu();
  f();
  Times t{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), ProcessCpu() - c0};
  state.SetIterationTime(t.wall);
  auto& best = seconds[name];
  if (best.wall == 0 || t.wall < best.wall) best.wall = t.wall;
  if (best.cpu == 0 || t.cpu < best.cpu) best.cpu = t.cpu;
}

void Run(bool cross, bool report) {
  auto& m = TheMachine();
  if (!report)
    Floor(cross, m.root);
  else if (cross)
    modReports::PrintCrossReport(kFrom, kTo, m.crossId, "Bench cross", 6, "blank.xlt", -1, "", "", 0, false);
  else
    modReports::PrintPlainReport(kFrom, kTo, m.plainId, "Bench plain", 6, "blank.xlt", -1, "", "", 0, false, false);
}

void BM_Floor(benchmark::State& state) {
  const bool cross = state.range(0) == 1;
  TheMachine();
  for (auto _ : state) Timed(cross ? "cross floor" : "plain floor", state, [&] { Run(cross, false); });
}

void BM_Report(benchmark::State& state) {
  const bool cross = state.range(0) == 1;
  TheMachine();
  for (auto _ : state) Timed(cross ? "cross report" : "plain report", state, [&] { Run(cross, true); });
}

BENCHMARK(BM_Floor)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Memory, one fresh process per measured run ----

// Anonymous resident memory (heap and stacks, not the mapped database files), in kB.
long AnonymousKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return 0;
}

// The highest growth of anonymous memory while f runs, sampled every 2 ms. The free memory the
// setup left in the allocator goes back to the system first, so the run cannot hide in it.
template <class F>
long PeakGrowthKb(F f) {
  malloc_trim(0);
  const long kb0 = AnonymousKb();
  std::atomic<long> highest{kb0};
  std::atomic<bool> running{true};
  std::thread watch([&] {
    for (; running; std::this_thread::sleep_for(std::chrono::milliseconds(2)))
      highest = std::max(highest.load(), AnonymousKb());
  });
  f();
  running = false;
  watch.join();
  return std::max(highest.load(), AnonymousKb()) - kb0;
}

// The month's rows (time entries and expenses) and the store's time entries, from the store file.
std::pair<long, long> Counts() {
  sqlite3* store = Open(TheMachine().storeFile);
  auto count = [&](const std::string& sql, bool month) {
    sqlite3_stmt* st = nullptr;
    long n = 0;
    sqlite3_prepare_v2(store, sql.c_str(), -1, &st, nullptr);
    if (month) {
      sqlite3_bind_double(st, 1, kFrom);
      sqlite3_bind_double(st, 2, kTo + 1);
    }
    if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  };
  const auto counts = std::make_pair(
      count("SELECT count(*) FROM (" + RowsSql(store) + ")", true),
      count("SELECT count(*) FROM items WHERE folder_id = (SELECT id FROM folders WHERE name = 'Time Entries')", false));
  sqlite3_close(store);
  return counts;
}

void CloseMachine() {
  sim::outlook::QuitOutlook();
  sim::Sandbox::Close();
  fs::remove_all(TheMachine().root);
}

// The child: "--memory=<plain|cross>,<report|floor>,<year|tenth>" runs that one job once and
// prints "memory <kB> <month rows> <store entries>"; "--memory=prepare,<year|tenth>" only builds
// the store.
int Child(const std::string& what) {
  tenthStore = what.find("tenth") != std::string::npos;
  TheMachine();
  if (what.rfind("prepare", 0) != 0) {
    const long kb = PeakGrowthKb([&] { Run(what.rfind("cross", 0) == 0, what.find("report") != std::string::npos); });
    const auto [rows, entries] = Counts();
    std::printf("memory %ld %ld %ld\n", kb, rows, entries);
  }
  CloseMachine();
  return 0;
}

struct Growth {
  long kb = -1, rows = 0, entries = 0;
};

// Runs a child of this program and reads its "memory" line; the highest growth of `runs` runs.
Growth Measure(const std::string& what, int runs) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  Growth g;
  for (int r = 0; r < runs; ++r) {
    FILE* child = popen(("'" + self + "' --memory=" + what).c_str(), "r");
    if (!child) break;
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
      Growth one;
      if (std::sscanf(line, "memory %ld %ld %ld", &one.kb, &one.rows, &one.entries) == 3 && one.kb > g.kb) g = one;
    }
    pclose(child);
  }
  return g;
}

// Same month, same growth: within a fifth of the larger, or 1 MB, whichever is more.
bool Bounded(long year, long tenth) {
  return year >= 0 && tenth >= 0 && std::labs(year - tenth) <= std::max(1024L, std::max(year, tenth) / 5);
}

void PrintMemory() {
  Measure("prepare,tenth", 1);
  bool allBounded = true;
  for (const char* kind : {"plain", "cross"})
    for (const char* job : {"report", "floor"}) {
      const std::string what = std::string(kind) + "," + job;
      const Growth year = Measure(what + ",year", 2), tenth = Measure(what + ",tenth", 2);
      const bool bounded = Bounded(year.kb, tenth.kb);
      if (std::strcmp(job, "report") == 0) allBounded = allBounded && bounded;
      std::printf("%s %s memory: anonymous memory grew by %ld kB over %ld entries, %ld kB over %ld entries "
                  "(the month's %ld and %ld rows): %s\n",
                  kind, job, year.kb, year.entries, tenth.kb, tenth.entries, year.rows, tenth.rows,
                  bounded ? "the same, bounded by the report" : "differs, grows with the store");
    }
  std::printf("memory bounded by the report, not by the store: %s\n", allBounded ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strncmp(argv[1], "--memory=", 9) == 0) return Child(argv[1] + 9);
  benchmark::Initialize(&argc, argv);
  TheMachine();
  benchmark::RunSpecifiedBenchmarks();
  for (const char* kind : {"plain", "cross"}) {
    const Times report = seconds[std::string(kind) + " report"], floor = seconds[std::string(kind) + " floor"];
    std::printf("%s report: %.3f s (processor %.3f s), floor %.3f s (processor %.3f s), ratio %.2f (processor %.2f; "
                "goal at most 2)\n",
                kind, report.wall, report.cpu, floor.wall, floor.cpu, floor.wall > 0 ? report.wall / floor.wall : 0.0,
                floor.cpu > 0 ? report.cpu / floor.cpu : 0.0);
  }
  std::fflush(stdout);
  CloseMachine();
  PrintMemory();
  return 0;
}
