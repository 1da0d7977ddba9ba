// The wrapper collections behave as VB's Collection: ordered, keyed by text without regard to
// case, and raising VB's errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/shell/Collection.h"
#include "platform/ComError.h"

namespace {

struct Member {
  Member(std::string n, std::vector<std::string>* r) : name(std::move(n)), released(r) {}
  ~Member() { released->push_back(name); }
  std::string name;
  std::vector<std::string>* released;
};

int ErrorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const platform::ComError& e) {
    return e.Number();
  }
  return 0;
}

TEST(CollectionTest, KeepsOrderAndFindsByKeyOrPosition) {
  std::vector<std::string> released;
  quorvel::Collection<Member> c;
  c.Add(std::make_shared<Member>("a", &released), "0");
  c.Add(std::make_shared<Member>("b", &released), "Key");
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Item(1)->name, "a");
  EXPECT_EQ(c.Item("key")->name, "b");  // keys ignore case
  EXPECT_TRUE(c.Contains("KEY"));
  EXPECT_FALSE(c.Contains("1"));
}

TEST(CollectionTest, RaisesVbErrors) {
  std::vector<std::string> released;
  quorvel::Collection<Member> c;
  c.Add(std::make_shared<Member>("a", &released), "0");
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  };
  const std::vector<Case> cases = {
      {"a taken key", [&] { c.Add(nullptr, "0"); }, 457},
      {"a missing key", [&] { c.Item("9"); }, 5},
      {"removing a missing key", [&] { c.Remove("9"); }, 5},
      {"position 0", [&] { c.Item(0); }, 9},
      {"a position past the end", [&] { c.Remove(2); }, 9},
  };
  for (const auto& k : cases) EXPECT_EQ(ErrorNumber(k.call), k.number) << k.what;
  EXPECT_EQ(c.Count(), 1);
}

TEST(CollectionTest, ClearReleasesFromTheLastAndLeavesBeforeRelease) {
  std::vector<std::string> released;
  quorvel::Collection<Member> c;
  for (const char* n : {"a", "b", "c"}) c.Add(std::make_shared<Member>(n, &released), n);
  c.Clear();
  EXPECT_EQ(released, (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(c.Count(), 0);
  // A cleared collection is usable again, empty.
  c.Add(std::make_shared<Member>("d", &released), "a");
  EXPECT_EQ(c.Count(), 1);
}

}  // namespace
