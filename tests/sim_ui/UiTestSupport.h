// A sandbox per test with two test windows registered and a scripted message loop: each step
// of a modal window's loop runs the next queued action, as the host runs the next script line.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Ui.h"
#include "tests/support/ScriptedModalLoop.h"
#include "tests/support/TestSandbox.h"

namespace uitest {

// "tstDialog": one control of every kind; "tstOwner": a window that shows tstDialog modally.
void RegisterTestLayouts();

class UiTest : public testsupport::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queues what the user does next (one script line each).
  void Then(std::function<void()> action) { script_.Push(std::move(action)); }
  size_t Pending() const { return script_.Pending(); }

  std::shared_ptr<platform::ui::Form> NewForm(const std::string& name) { return platform::ui::CreateForm(name); }

  template <class T>
  static std::shared_ptr<T> Get(const std::shared_ptr<platform::ui::Form>& f, const std::string& name) {
    return f->ControlAs<T>(name);
  }
  template <class T>
  static std::shared_ptr<T> Get(const std::shared_ptr<platform::ui::Form>& f, const std::string& name, int16_t index) {
    return f->ControlAs<T>(name, index);
  }

 private:
  testsupport::ScriptedModalLoop script_;
};

// The message of the exception a call throws ("" when it throws none).
std::string ErrorOf(const std::function<void()>& call);
// The number of the ComError a call throws (0 when none).
int32_t ComErrorOf(const std::function<void()>& call);

}  // namespace uitest
