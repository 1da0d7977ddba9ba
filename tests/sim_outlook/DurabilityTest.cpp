// A process killed while it saves items leaves every save it finished intact.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim/outlook/OutlookHost.h"
#include "sim/windows/Sandbox.h"
#include "tests/sim_outlook/OutlookTestSupport.h"

extern char** environ;

namespace {

using namespace outlooktest;

constexpr const char* kWriterEnv = "QUORVEL_OUTLOOK_WRITER";

// Starts this test program as a child that runs one test (the given filter) on the sandbox
// at `root`; its standard output goes to out[1] when given. Returns its process id.
pid_t SpawnChild(const std::string& test, const std::string& root, const int* out = nullptr) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
  }
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + test;
  char* argv[] = {self.data(), filter.data(), nullptr};
  std::string sandboxVar = std::string(sim::kSandboxEnv) + "=" + root;
  std::string writerVar = std::string(kWriterEnv) + "=1";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind(sim::kSandboxEnv, 0) != 0) env.push_back(*e);
  env.push_back(sandboxVar.data());
  env.push_back(writerVar.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child: starts Outlook on a machine without a profile, which makes the default store,
// again and again on fresh machines, until it is killed.
TEST(OutlookDurabilityChild, FirstStart) {
  if (!std::getenv(kWriterEnv)) GTEST_SKIP() << "runs only as the child of the durability test";
  ASSERT_TRUE(sim::Sandbox::OpenFromEnvironment());
  auto app = sim::outlook::StartOutlook();
  app->GetNamespace("MAPI")->Folders()->Count();
  for (;;) pause();
}

// The child: saves items into \Personal Folders\Journal one by one and reports each finished
// save on standard output, until it is killed.
TEST(OutlookDurabilityChild, Writer) {
  if (!std::getenv(kWriterEnv)) GTEST_SKIP() << "runs only as the child of the durability test";
  ASSERT_TRUE(sim::Sandbox::OpenFromEnvironment());
  auto folder = sim::outlook::FolderByPath("\\Personal Folders\\Journal");
  for (int i = 1;; ++i) {
    auto item = folder->Items()->Add();
    item->SetSubject("entry " + std::to_string(i));
    item->SetBody(std::string(2000, 'x'));
    item->UserProperties()->Add("n", ol::olNumber)->SetValue(static_cast<double>(i));
    item->Save();
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
}

class Durability : public OutlookTest {};

TEST_F(Durability, KilledWriterLosesNoFinishedSave) {
  Restart();  // the profile exists now; the child opens the same store
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = SpawnChild("OutlookDurabilityChild.Writer", root(), out);
  ASSERT_GT(pid, 0);
  close(out[1]);

  // Read acknowledgements until 200 saves are done, then kill the writer mid-way.
  FILE* acks = fdopen(out[0], "r");
  int last = 0;
  char line[64];
  while (last < 200 && std::fgets(line, sizeof line, acks)) {
    int n = std::atoi(line);
    if (n > 0) last = n;
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::fclose(acks);
  ASSERT_GE(last, 200);

  Restart();
  auto items = ns->GetDefaultFolder(ol::olFolderJournal)->Items();
  items->Sort("[n]");
  ASSERT_GE(items->Count(), last);
  for (int i = 1; i <= last; ++i) {
    auto item = items->Item(i);
    ASSERT_EQ(item->Subject(), "entry " + std::to_string(i));
    ASSERT_EQ(item->UserProperties()->Find("n")->Value().CDbl(), i);
    ASSERT_EQ(item->Body().size(), 2000u);
  }
  // The store is still sound and takes new saves.
  AddEntry(ns->GetDefaultFolder(ol::olFolderJournal), "after");
  EXPECT_EQ(ns->GetDefaultFolder(ol::olFolderJournal)->Items()->Restrict("[Subject] = 'after'")->Count(), 1);
}

// A process killed while Outlook makes a new profile's store leaves either no store file or a
// complete one: the next start never finds a part-made file.
TEST(StoreCreation, KilledAsSoonAsTheStoreFileAppears) {
  for (int round = 0; round < 5; ++round) {
    const std::string root = testsupport::MakeTempDir("store-kill");
    sim::Sandbox::Create(root);
    sim::Sandbox::Close();
    const std::string store = root + "/c/Users/user/AppData/Local/Microsoft/Outlook/Outlook.pst";
    const pid_t pid = SpawnChild("OutlookDurabilityChild.FirstStart", root);
    ASSERT_GT(pid, 0);
    struct stat st;
    int status = 0;
    while (::stat(store.c_str(), &st) != 0 && waitpid(pid, &status, WNOHANG) == 0) {
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_EQ(::stat(store.c_str(), &st), 0) << "the child ended before it made the store";

    sim::Sandbox::Open(root);
    auto app = sim::outlook::StartOutlook();
    auto stores = app->GetNamespace("MAPI")->Folders();
    EXPECT_EQ(stores->Count(), 1) << "round " << round;
    EXPECT_EQ(stores->Item(1)->Name(), "Personal Folders");
    EXPECT_TRUE(stores->Item(1)->Folders()->Item(std::string("Journal")));
    stores.reset();
    app.reset();
    sim::outlook::QuitOutlook();
    sim::Sandbox::Close();
    std::filesystem::remove_all(root);
  }
}

}  // namespace
