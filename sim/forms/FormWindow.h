// The custom form an item window shows: the pages of the item's form (ModifiedFormPages),
// which of them are shown, and the controls bound to the item's user properties. Made when
// the window is shown; loading a form puts it into the forms cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Outlook.h"
#include "sim/forms/FieldBinding.h"
#include "sim/forms/PageImpl.h"
#include "sim/outlook/ItemWindowImpl.h"

namespace sim::forms {

class FormWindow final : public sim::outlook::ItemWindowForm {
 public:
  // The form of the inspector's item (no pages for a class without a custom form). Raises
  // ComError when the form's definition cannot be read.
  static std::shared_ptr<FormWindow> Open(const std::shared_ptr<platform::outlook::Inspector>& inspector);
  ~FormWindow() override;

  std::shared_ptr<platform::forms::Pages> ModifiedFormPages() override;
  void ShowFormPage(const std::string& pageName) override;
  void HideFormPage(const std::string& pageName) override;

  const std::vector<std::shared_ptr<PageImpl>>& AllPages() const { return pages_; }
  // The page of that name (case ignored), nullptr when the form has none.
  std::shared_ptr<PageImpl> FindPage(const std::string& name) const;

 private:
  FormWindow() = default;
  PageImpl& RequirePage(const std::string& name) const;

  std::vector<std::shared_ptr<PageImpl>> pages_;
  std::vector<std::unique_ptr<FieldBinding>> bindings_;
  std::shared_ptr<platform::forms::Pages> pagesObject_;
};

}  // namespace sim::forms
