#include "addin/items/FormSteps.h"

#include "common/Deref.h"
#include "platform/OleDate.h"

namespace FormSteps {

namespace ol = platform::outlook;
using quorvel::Deref;

std::shared_ptr<platform::forms::Page> Page(const std::shared_ptr<ol::Item>& item, const char* name) {
  return Deref(Deref(item)->GetInspector()->ModifiedFormPages()->Item(name));
}

std::shared_ptr<ol::UserProperty> Property(const std::shared_ptr<ol::Item>& item, const char* name) {
  return Deref(Deref(item)->UserProperties()->Find(name));
}

void ShowDate(const std::shared_ptr<platform::ui::DTPicker>& picker, double date) {
  Deref(picker)->SetValue(platform::ole::DatePart(date));
}

double PickedDay(const std::shared_ptr<platform::ui::DTPicker>& picker) {
  return platform::ole::DatePart(Deref(picker)->Value());
}

void StoreChosen(quorvel::Guard& g, const std::shared_ptr<ol::Item>& item,
                 const std::shared_ptr<platform::ui::ComboBox>& list, const char* codeProperty,
                 const char* nameProperty) {
  g([&] {
    const int32_t row = Deref(list)->ListIndex();
    Property(item, codeProperty)->SetValue(row > -1 ? list->List(row, 2) : std::string());
    Property(item, nameProperty)->SetValue(row > -1 ? list->List(row, 1) : std::string());
  });
}

}  // namespace FormSteps
