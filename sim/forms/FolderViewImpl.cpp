#include "sim/forms/FolderViewImpl.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ComError.h"
#include "sim/outlook/OutlookError.h"
#include "sim/windows/TranscriptText.h"

namespace sim::forms {

namespace ol = platform::outlook;

namespace {

[[noreturn]] void RaiseNotFound() {
  sim::outlook::Raise(ol::olerr::NotFound, "The operation failed. An object could not be found.");
}

}  // namespace

FolderViewImpl::FolderViewImpl(std::string name, std::weak_ptr<ol::Application> app)
    : name_(std::move(name)), app_(std::move(app)) {}

std::shared_ptr<ol::MAPIFolder> FolderViewImpl::ResolveFolder(const std::string& path) const {
  auto app = app_.lock();
  if (!app) RaiseNotFound();
  // "\\Store\Folder" as Outlook writes it; one leading backslash and a trailing one are taken too.
  size_t pos = path.find_first_not_of('\\');
  std::string rest = pos == std::string::npos ? std::string() : path.substr(pos);
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  if (rest.empty()) RaiseNotFound();
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    size_t next = rest.find('\\', start);
    parts.push_back(rest.substr(start, next - start));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  auto folder = app->GetNamespace("MAPI")->Folders()->Item(parts.front());
  for (size_t i = 1; i < parts.size(); ++i) folder = folder->Folders()->Item(parts[i]);
  return folder;
}

std::shared_ptr<ol::Items> FolderViewImpl::ShownItems(const std::shared_ptr<ol::MAPIFolder>& folder,
                                                      const std::string& view, const std::string& restriction) const {
  auto items = folder->Items();
  if (!view.empty()) {
    const std::string viewFilter = folder->Views()->Item(view)->Filter();
    if (!viewFilter.empty()) items = items->Restrict(viewFilter);
  }
  if (!restriction.empty()) items = items->Restrict(restriction);
  return items;
}

void FolderViewImpl::SetFolder(const std::string& path) {
  auto folder = ResolveFolder(path);
  folder_ = folder;
  folderText_ = path;
  if (!view_.empty()) {
    // A view the new folder lacks gives way to the folder's current view.
    try {
      folder_->Views()->Item(view_);
    } catch (const platform::ComError&) {
      view_.clear();
    }
  }
  selected_.clear();
}

void FolderViewImpl::SetRestriction(const std::string& filter) {
  if (folder_ && !filter.empty()) ShownItems(folder_, {}, filter);  // raises for a bad filter
  restriction_ = filter;
  selected_.clear();
}

void FolderViewImpl::SetView(const std::string& name) {
  if (folder_) folder_->Views()->Item(name);  // raises for a view the folder lacks
  view_ = name;
  selected_.clear();
}

std::vector<std::shared_ptr<ol::Item>> FolderViewImpl::Rows() const {
  std::vector<std::shared_ptr<ol::Item>> rows;
  if (!folder_) return rows;
  auto items = ShownItems(folder_, view_, restriction_);
  for (const auto& item : *items) rows.push_back(item);
  return rows;
}

std::vector<std::shared_ptr<ol::Item>> FolderViewImpl::Selection() const {
  std::vector<std::shared_ptr<ol::Item>> chosen;
  if (selected_.empty()) return chosen;
  for (auto& row : Rows())
    if (std::find(selected_.begin(), selected_.end(), row->EntryID()) != selected_.end()) chosen.push_back(row);
  return chosen;
}

void FolderViewImpl::Open() {
  for (auto& item : Selection()) item->Display(false);
}

void FolderViewImpl::Delete() {
  auto chosen = Selection();
  selected_.clear();
  for (auto& item : chosen) item->Delete();
}

void FolderViewImpl::UserSelect(const std::string& subject, bool addToSelection) {
  for (auto& row : Rows()) {
    if (row->Subject() != subject) continue;
    const std::string id = row->EntryID();
    if (!addToSelection) selected_.clear();
    if (std::find(selected_.begin(), selected_.end(), id) == selected_.end()) selected_.push_back(id);
    return;
  }
  throw std::runtime_error(name_ + " shows no row " + sim::Quoted(subject));
}

void FolderViewImpl::Describe(std::vector<std::string>& out, const std::string& indent) const {
  out.push_back(indent + name_ + " folder view: folder " + sim::Quoted(folderText_) + ", view " + sim::Quoted(view_) +
                ", restriction " + sim::Quoted(restriction_));
  for (auto& row : Rows()) {
    const bool chosen = std::find(selected_.begin(), selected_.end(), row->EntryID()) != selected_.end();
    out.push_back(indent + (chosen ? "> " : "  ") + row->MessageClass() + " " + sim::Quoted(row->Subject()));
  }
}

}  // namespace sim::forms
