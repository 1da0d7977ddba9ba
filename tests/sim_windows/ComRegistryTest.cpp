// CreateObject finds the objects that stand-in libraries registered under their ProgIDs.
#include <gtest/gtest.h>

#include "platform/Com.h"
#include "sim/windows/ComRegistry.h"

namespace {

class Widget : public platform::IDispatch {};

TEST(ComRegistryTest, CreateObjectByProgId) {
  sim::RegisterProgId("Test.Widget", [] { return std::make_shared<Widget>(); });
  // ProgIDs ignore case, as the registry's HKCR keys do.
  EXPECT_TRUE(platform::CreateObjectAs<Widget>("test.WIDGET"));
  EXPECT_TRUE(sim::IsProgIdRegistered("TEST.widget"));
  sim::UnregisterProgId("Test.Widget");
  try {
    platform::CreateObject("Test.Widget");
    FAIL() << "no error";
  } catch (const platform::ComError& e) {
    EXPECT_EQ(e.Number(), 429);  // ActiveX component can't create object
  }
}

TEST(ComRegistryTest, AFactoryThatGivesNothingFails) {
  sim::RegisterProgId("Test.Broken", [] { return platform::ObjectRef(); });
  EXPECT_THROW(platform::CreateObject("Test.Broken"), platform::ComError);
  sim::UnregisterProgId("Test.Broken");
}

TEST(ComRegistryTest, RegisteringHandsBackTheReplacedFactory) {
  EXPECT_FALSE(sim::RegisterProgId("Test.Layered", [] { return std::make_shared<Widget>(); }));
  auto first = sim::RegisterProgId("TEST.LAYERED", [] { return platform::ObjectRef(); });
  ASSERT_TRUE(first);
  EXPECT_THROW(platform::CreateObject("Test.Layered"), platform::ComError);
  // Putting the replaced factory back restores what the ProgID creates.
  sim::RegisterProgId("Test.Layered", std::move(first));
  EXPECT_TRUE(platform::CreateObjectAs<Widget>("Test.Layered"));
  sim::UnregisterProgId("Test.Layered");
}

}  // namespace
