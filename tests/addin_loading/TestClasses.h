// The classes the test server libraries serve, for the libraries and the tests alike.
#pragma once

#include <string>

#include "platform/Events.h"
#include "platform/Variant.h"

namespace qtest {

// The interface of QTest.Pane that its host binds to: its event reaches the host when the
// user types a note into the pane.
class IQTestPane : public platform::IDispatch {
 public:
  platform::Event<const std::string&> Noted;
};

// libqtest_addin.so
constexpr const char* kConnectProgId = "QTest.Connect";
constexpr const char* kConnectClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000001}";
constexpr const char* kFaultyProgId = "QTest.Faulty";
constexpr const char* kFaultyClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000002}";
constexpr const char* kBadRibbonProgId = "QTest.BadRibbon";
constexpr const char* kBadRibbonClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000003}";
constexpr const char* kNotAnAddinProgId = "QTest.Plain";
constexpr const char* kNotAnAddinClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000004}";
constexpr const char* kQuitterProgId = "QTest.Quitter";
constexpr const char* kQuitterClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000005}";

// libqtest_pane.so
constexpr const char* kPaneProgId = "QTest.Pane";
constexpr const char* kPaneClsid = "{6A1F3C10-2B7D-4E55-9A10-000000000010}";

}  // namespace qtest
