// Reference items for tests of the lists and the item windows: projects, activities and rates
// with their status, employees as contacts, saved in the folders of the Quorvel store.
#pragma once

#include <memory>
#include <string>

#include "platform/Outlook.h"
#include "sim/outlook/OutlookHost.h"

namespace testsupport {

// A saved reference item of that class in the folder: Subject, BillingInformation (empty keeps
// none), "status id" and for rates "rate indicator".
inline std::shared_ptr<platform::outlook::Item> AddReference(const std::string& folder, const std::string& messageClass,
                                                             const std::string& name, const std::string& id,
                                                             bool active = true, bool rateIndicator = true) {
  namespace ol = platform::outlook;
  auto item = sim::outlook::FolderByPath(folder)->Items()->Add(messageClass);
  item->SetSubject(name);
  item->SetBillingInformation(id);
  item->UserProperties()->Add("status id", ol::olText)->SetValue(active ? "Active" : "Inactive");
  if (messageClass == "IPM.Activity.Rate" || messageClass == "IPM.Activity.RateData")
    item->UserProperties()->Add("rate indicator", ol::olYesNo)->SetValue(rateIndicator);
  item->Save();
  return item;
}

inline std::shared_ptr<platform::outlook::Item> AddProject(const std::string& name, const std::string& id, bool active = true) {
  return AddReference("\\Quorvel\\Projects", "IPM.Activity.Project", name, id, active);
}
inline std::shared_ptr<platform::outlook::Item> AddActivity(const std::string& name, const std::string& id, bool active = true) {
  return AddReference("\\Quorvel\\Activities", "IPM.Activity.Activity", name, id, active);
}
inline std::shared_ptr<platform::outlook::Item> AddRate(const std::string& name, const std::string& id, bool active = true) {
  return AddReference("\\Quorvel\\Rates", "IPM.Activity.Rate", name, id, active);
}

// A saved contact of the employees folder.
inline std::shared_ptr<platform::outlook::ContactItem> AddEmployee(const std::string& fullName, const std::string& id) {
  namespace ol = platform::outlook;
  auto item = std::dynamic_pointer_cast<ol::ContactItem>(sim::outlook::FolderByPath("\\Quorvel\\Employees")->Items()->Add());
  item->SetFullName(fullName);
  item->SetBillingInformation(id);
  item->Save();
  return item;
}

}  // namespace testsupport
