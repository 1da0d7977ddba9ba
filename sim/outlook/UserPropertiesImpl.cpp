#include "sim/outlook/UserPropertiesImpl.h"

#include "platform/ComError.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/OutlookError.h"

namespace sim::outlook {

using namespace platform::outlook;

namespace {
[[noreturn]] void OutOfBounds() {
  Raise(olerr::Exception, "Array index out of bounds.");
}
}  // namespace

UserPropertyImpl::UserPropertyImpl(std::shared_ptr<platform::outlook::Item> item, std::string name)
    : item_(std::move(item)), name_(std::move(name)) {}

size_t UserPropertyImpl::Index() const {
  int i = BaseOf(*item_).Rec().FindProp(name_);
  if (i < 0) RaiseNotFound();
  return static_cast<size_t>(i);
}

std::string UserPropertyImpl::Name() const { return BaseOf(*item_).Rec().props[Index()].name; }
OlUserPropertyType UserPropertyImpl::Type() const { return BaseOf(*item_).Rec().props[Index()].type; }
platform::Variant UserPropertyImpl::Value() const { return BaseOf(*item_).Rec().props[Index()].value; }
void UserPropertyImpl::SetValue(const platform::Variant& v) { BaseOf(*item_).SetPropValue(Index(), v); }
void UserPropertyImpl::Delete() { BaseOf(*item_).RemoveProp(Index()); }

UserPropertiesImpl::UserPropertiesImpl(std::shared_ptr<platform::outlook::Item> item)
    : item_(std::move(item)) {}

int32_t UserPropertiesImpl::Count() const {
  return static_cast<int32_t>(BaseOf(*item_).Rec().props.size());
}

std::shared_ptr<UserProperty> UserPropertiesImpl::Item(int32_t index) const {
  const auto& props = BaseOf(*item_).Rec().props;
  if (index < 1 || static_cast<size_t>(index) > props.size()) OutOfBounds();
  return std::make_shared<UserPropertyImpl>(item_, props[static_cast<size_t>(index - 1)].name);
}

std::shared_ptr<UserProperty> UserPropertiesImpl::Item(const std::string& name) const {
  return Find(name);
}

std::shared_ptr<UserProperty> UserPropertiesImpl::Add(const std::string& name, OlUserPropertyType type,
                                                      bool addToFolderFields) {
  auto& base = BaseOf(*item_);
  size_t i = base.AddProp(name, type, addToFolderFields);
  return std::make_shared<UserPropertyImpl>(item_, base.Rec().props[i].name);
}

std::shared_ptr<UserProperty> UserPropertiesImpl::Find(const std::string& name) const {
  int i = BaseOf(*item_).Rec().FindProp(name);
  if (i < 0) return nullptr;
  return std::make_shared<UserPropertyImpl>(item_, BaseOf(*item_).Rec().props[static_cast<size_t>(i)].name);
}

void UserPropertiesImpl::Remove(int32_t index) {
  if (index < 1) OutOfBounds();
  BaseOf(*item_).RemoveProp(static_cast<size_t>(index - 1));
}

}  // namespace sim::outlook
