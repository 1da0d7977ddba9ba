#include "sim/forms/FormWindow.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ComError.h"
#include "sim/forms/FormsCache.h"
#include "sim/outlook/FormRegistry.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TextFold.h"

namespace sim::forms {

namespace ol = platform::outlook;
using platform::forms::formserr::NotFound;

namespace {

[[noreturn]] void RaiseNoSuchObject() {
  throw platform::ComError(NotFound, "Could not find the specified object.", "Microsoft Forms");
}

class PagesImpl final : public platform::forms::Pages {
 public:
  explicit PagesImpl(std::vector<std::shared_ptr<PageImpl>> pages) : pages_(std::move(pages)) {}
  int32_t Count() const override { return static_cast<int32_t>(pages_.size()); }
  std::shared_ptr<platform::forms::Page> Item(int32_t index) const override {
    if (index < 0 || index >= Count()) RaiseNoSuchObject();
    return pages_[static_cast<size_t>(index)];
  }
  std::shared_ptr<platform::forms::Page> Item(const std::string& name) const override {
    for (const auto& p : pages_)
      if (sim::EqualsNoCase(p->Name(), name)) return p;
    RaiseNoSuchObject();
  }

 private:
  std::vector<std::shared_ptr<PageImpl>> pages_;
};

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::invalid_argument(path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ol::OlUserPropertyType TypeInForm(const sim::outlook::FormDefinition& form, const std::string& property) {
  for (const auto& p : form.properties)
    if (sim::EqualsNoCase(p.name, property)) return p.type;
  return ol::olText;
}

// The form layer of every item window of the process.
const bool kRegistered = [] {
  sim::outlook::SetItemWindowFormFactory(
      [](const std::shared_ptr<ol::Inspector>& inspector) -> std::shared_ptr<sim::outlook::ItemWindowForm> {
        return FormWindow::Open(inspector);
      });
  return true;
}();

}  // namespace

std::shared_ptr<FormWindow> FormWindow::Open(const std::shared_ptr<ol::Inspector>& inspector) {
  (void)kRegistered;
  std::shared_ptr<FormWindow> window(new FormWindow());
  auto item = inspector ? inspector->CurrentItem() : nullptr;
  const auto* form = item ? sim::outlook::FormRegistry::Instance().Find(item->MessageClass()) : nullptr;
  if (form && !form->file.empty()) {
    std::vector<PageDefinition> definitions;
    try {
      const std::string text = ReadHostFile(form->file);
      definitions = ParsePages(text, form->file);
      CacheForm(form->messageClass, form->displayName, text);
    } catch (const std::invalid_argument& e) {
      sim::outlook::Raise(ol::olerr::Failed, "The form " + form->messageClass +
                                                 " could not be loaded: " + e.what());
    }
    for (const auto& definition : definitions) {
      auto page = PageImpl::Make(definition, inspector);
      for (const auto& b : definition.bindings)
        window->bindings_.push_back(std::make_unique<FieldBinding>(item, b.property, TypeInForm(*form, b.property),
                                                                   page->FindControl(b.control)));
      window->pages_.push_back(std::move(page));
    }
  }
  window->pagesObject_ = std::make_shared<PagesImpl>(window->pages_);
  return window;
}

FormWindow::~FormWindow() {
  for (auto& page : pages_) page->WindowClosed();
}

std::shared_ptr<platform::forms::Pages> FormWindow::ModifiedFormPages() { return pagesObject_; }

std::shared_ptr<PageImpl> FormWindow::FindPage(const std::string& name) const {
  for (const auto& p : pages_)
    if (sim::EqualsNoCase(p->Name(), name)) return p;
  return nullptr;
}

PageImpl& FormWindow::RequirePage(const std::string& name) const {
  auto page = FindPage(name);
  if (!page) RaiseNoSuchObject();
  return *page;
}

void FormWindow::ShowFormPage(const std::string& pageName) { RequirePage(pageName).SetShown(true); }

void FormWindow::HideFormPage(const std::string& pageName) { RequirePage(pageName).SetShown(false); }

}  // namespace sim::forms
