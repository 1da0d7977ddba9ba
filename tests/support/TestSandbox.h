// A fresh sandbox machine per test, with its transcript captured.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The sandbox's root folder on the host.
  const std::string& root() const { return root_; }
  // The transcript lines written since the test began.
  const std::vector<std::string>& transcript() const { return transcript_; }
  void clearTranscript() { transcript_.clear(); }
  // Host path of a Windows path of the sandbox.
  std::string host(const std::string& windowsPath) const;
  // Reads a host file whole ("" when missing).
  static std::string slurp(const std::string& hostPath);
  // Runs `closed` with the machine closed in this process (no database connection of it open, so
  // that the machine's files may be copied or replaced, or a forked process may open it), then
  // opens it again with its transcript still captured here.
  void WithMachineClosed(const std::function<void()>& closed);
  // Another process of the machine: `there` runs in a forked process once `here` has run in
  // this one, and this one waits for it. The machine is closed across the fork (no database
  // connection may cross it) and opened again on both sides. A failed expectation or an
  // exception in the other process is printed and fails the test; false when the other failed.
  bool InAnotherProcess(const std::function<void()>& here, const std::function<void()>& there);
  // `there` in another process of the machine on a disk that is full as the host's file system
  // gives it: every write that adds data to a file below the host folder `hostDir` fails with
  // ENOSPC there, after the first `allowedWrites` of them (the disk fills halfway). Needs the
  // test program linked with the host's full disk (quorvel_link_full_disk); fails the test
  // without it. False when the other failed.
  bool OnAFullHostDisk(const std::string& hostDir, const std::function<void()>& there, long allowedWrites = 0);
  // `there` in another process of the machine on a disk with a little room left, as the host's
  // file system gives it: writes that add data to files below `hostDir` go through until
  // `roomBytes` of them are used, the write that crosses that is written in part (a short count)
  // and later ones fail with ENOSPC. With `copyOnWrite`, writes over existing bytes need room
  // too. Needs the program linked as OnAFullHostDisk does. False when the other failed.
  bool OnAHostDiskWithRoom(const std::string& hostDir, long long roomBytes, const std::function<void()>& there,
                           bool copyOnWrite = false);
  // Amounts of room below `hostDir` that meet `run` at each of its kinds of writes, from a logged
  // run in another process with all the room it wants (the preload logs each write that needs
  // room): none, one that runs out inside the first write of each file in turn, amounts spread
  // evenly (`spread` parts) up to what the run used, and one with room to spare.
  std::vector<long long> RoomsMetBy(const std::string& hostDir, const std::function<void()>& run, int spread = 8);

 private:
  std::string root_;
  std::vector<std::string> transcript_;
};

// Makes an empty temporary folder on the host and returns its path.
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport
