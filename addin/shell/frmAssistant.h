// The first-run assistant: a welcome page, two introduction pictures and a closing page, with
// Help, Back, Next and Cancel/Finish. It asks nothing and sets nothing; the first run shows it
// modally and goes on the same way however it was closed. Each object makes its own window
// from the layout "frmAssistant".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Events.h"
#include "platform/Ui.h"

class frmAssistant {
 public:
  frmAssistant();
  frmAssistant(const frmAssistant&) = delete;
  frmAssistant& operator=(const frmAssistant&) = delete;

  std::shared_ptr<platform::ui::Form> Form() const { return form_; }
  void Show(int16_t modal);
  // The step shown: 0 welcome, 1 and 2 the introductions, 3 the closing page.
  int16_t CurrentStep() const { return step_; }

  // ---- Event handlers ----
  void Form_Load();
  void cmdNav_Click(int16_t index);
  void cmdHelp_Click();

 private:
  bool Nav_Back();
  bool Nav_Next();
  // Back, Next and Cancel/Finish as the step needs them.
  bool ProcessStep(int16_t step);
  // Marks the step's entry in the step list bold and shows its panel.
  void ShowStep(int16_t step);
  void ClearSteps();

  std::shared_ptr<platform::ui::Form> form_;
  std::vector<platform::Connection> events_;
  int16_t step_ = 0;
};
