#include "tests/support/TestSandbox.h"

#include <dlfcn.h>
#include <gtest/gtest-spi.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/windows/Sandbox.h"

namespace testsupport {

std::string MakeTempDir(const std::string& prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}

void SandboxTest::SetUp() {
  root_ = MakeTempDir("quorvel-test");
  sim::Sandbox::Create(root_);
  sim::Sandbox::SetTranscriptSink([this](const std::string& line) { transcript_.push_back(line); });
}

void SandboxTest::TearDown() {
  sim::Sandbox::Close();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void SandboxTest::WithMachineClosed(const std::function<void()>& closed) {
  sim::Sandbox::Close();
  closed();
  sim::Sandbox::Open(root_);
  sim::Sandbox::SetTranscriptSink([this](const std::string& line) { transcript_.push_back(line); });
}

namespace {

// Runs `there` in this (forked) process with every expectation it fails caught and printed, and
// ends the process: 0 when nothing failed.
[[noreturn]] void RunAndExit(const std::function<void()>& there) {
  ::testing::TestPartResultArray results;
  int status = 0;
  {
    // Every thread's failures, this one's too when the test has its own reporter for it.
    ::testing::ScopedFakeTestPartResultReporter all(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    ::testing::ScopedFakeTestPartResultReporter thisThread(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    try {
      there();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "the other process raised: %s\n", e.what());
      status = 1;
    } catch (...) {
      std::fprintf(stderr, "the other process raised an exception\n");
      status = 1;
    }
  }
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    std::fprintf(stderr, "%s:%d: failure in the other process\n%s\n", r.file_name() ? r.file_name() : "?",
                 r.line_number(), r.message());
    status = 1;
  }
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

bool SandboxTest::InAnotherProcess(const std::function<void()>& here, const std::function<void()>& there) {
  sim::Sandbox::Close();
  int go[2];
  if (::pipe(go) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    sim::Sandbox::Open(root_);
    RunAndExit(there);
  }
  sim::Sandbox::Open(root_);
  if (child > 0) here();
  const bool sent = child > 0 && ::write(go[1], "x", 1) == 1;
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  ::close(go[0]);
  ::close(go[1]);
  const bool passed = sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!passed) ADD_FAILURE() << "the other process failed (wait status " << status << ")";
  return passed;
}

namespace {

// Whether the test program is linked with the host's full disk: the library's writes stand
// before the C library's only then.
bool LinkedWithTheHostsFullDisk() {
  void* linked = ::dlopen("libquorvel-nospace-linked.so", RTLD_NOW | RTLD_NOLOAD);
  if (!linked) {
    ADD_FAILURE() << "the test program is not linked with the host's full disk";
    return false;
  }
  ::dlclose(linked);
  return true;
}

}  // namespace

bool SandboxTest::OnAFullHostDisk(const std::string& hostDir, const std::function<void()>& there,
                                  long allowedWrites) {
  if (!LinkedWithTheHostsFullDisk()) return false;
  return InAnotherProcess([] {}, [&] {
    ::setenv("QUORVEL_NOSPACE_AFTER", std::to_string(allowedWrites).c_str(), 1);
    ::setenv("QUORVEL_NOSPACE_UNDER", hostDir.c_str(), 1);
    there();
  });
}

bool SandboxTest::OnAHostDiskWithRoom(const std::string& hostDir, long long roomBytes,
                                      const std::function<void()>& there, bool copyOnWrite) {
  if (!LinkedWithTheHostsFullDisk()) return false;
  return InAnotherProcess([] {}, [&] {
    ::unsetenv("QUORVEL_NOSPACE_AFTER");
    ::setenv("QUORVEL_NOSPACE_ROOM", std::to_string(roomBytes).c_str(), 1);
    ::setenv("QUORVEL_NOSPACE_COW", copyOnWrite ? "1" : "0", 1);
    ::setenv("QUORVEL_NOSPACE_UNDER", hostDir.c_str(), 1);
    there();
  });
}

std::vector<long long> SandboxTest::RoomsMetBy(const std::string& hostDir, const std::function<void()>& run,
                                               int spread) {
  const std::string log = root_ + "/room.log";
  OnAHostDiskWithRoom(hostDir, 1LL << 40, [&] {
    ::setenv("QUORVEL_NOSPACE_LOG", log.c_str(), 1);
    run();
  });
  std::istringstream lines(slurp(log));  // "USED COUNT PATH" a write
  std::filesystem::remove(log);
  std::vector<long long> rooms{0};
  long long used = 0, count = 0, total = 0;
  std::string path, last;
  while (lines >> used >> count && std::getline(lines, path)) {
    if (path != last) rooms.push_back(used + count / 2);
    last = path;
    total = used + count;
  }
  for (int i = 1; i < spread; ++i) rooms.push_back(total * i / spread);
  rooms.push_back(total + 8192);
  return rooms;
}

std::string SandboxTest::host(const std::string& windowsPath) const {
  return sim::Sandbox::HostPath(windowsPath);
}

std::string SandboxTest::slurp(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace testsupport
