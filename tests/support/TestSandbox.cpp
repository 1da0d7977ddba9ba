#include "tests/support/TestSandbox.h"

#include <sys/wait.h>
#include <unistd.h>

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

bool SandboxTest::InAnotherProcess(const std::function<void()>& here, const std::function<void()>& there) {
  sim::Sandbox::Close();
  int go[2];
  if (::pipe(go) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    char c;
    if (::read(go[0], &c, 1) != 1) ::_exit(1);
    sim::Sandbox::Open(root_);
    there();
    ::_exit(0);
  }
  sim::Sandbox::Open(root_);
  if (child > 0) here();
  const bool sent = child > 0 && ::write(go[1], "x", 1) == 1;
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  ::close(go[0]);
  ::close(go[1]);
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
