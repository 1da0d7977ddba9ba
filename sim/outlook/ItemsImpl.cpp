#include "sim/outlook/ItemsImpl.h"

#include <algorithm>
#include <climits>

#include "platform/ComError.h"
#include "sim/outlook/ItemImpl.h"
#include "sim/outlook/OutlookError.h"

namespace sim::outlook {

using namespace platform::outlook;
using platform::Variant;

namespace {

[[noreturn]] void OutOfBounds() {
  Raise(olerr::Exception, "Array index out of bounds.");
}

void BindAll(Stmt& s, const std::vector<Variant>& params) {
  for (size_t i = 0; i < params.size(); ++i) s.Bind(static_cast<int>(i + 1), params[i]);
}

ItemRow ReadRow(const Stmt& s) {
  ItemRow r;
  r.id = s.Int(0);
  r.key = ColumnKey(s.Handle(), 1);
  if (sqlite3_column_count(s.Handle()) > 2) {  // an expanded collection's row
    r.start = s.Real(2);
    r.end = s.Real(3);
    r.occurrence = s.Int(4) != 0;
  }
  return r;
}

// The query's rows narrowed by the extra conditions, after a position, at most `limit` (0: all).
std::deque<ItemRow> SelectRows(const ItemQuery& query, const std::vector<ItemQuery::Condition>& extra,
                               const std::optional<RowPosition>& after = std::nullopt, int limit = 0) {
  SqlFragment q = query.Select(extra, after, limit);
  Stmt s(query.GetStore()->Db(), q.sql);
  BindAll(s, q.params);
  std::deque<ItemRow> rows;
  while (s.Step()) rows.push_back(ReadRow(s));
  return rows;
}

}  // namespace

// ---- ItemRows ----

const std::deque<ItemRow>& ItemRows::Rows() {
  if (!stale_) return rows_;
  auto& store = *query_->GetStore();
  store.RequireFolder(query_->FolderId());
  rows_ = SelectRows(*query_, {});
  stale_ = false;
  return rows_;
}

void ItemRows::Erase(int64_t itemId) {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const ItemRow& r) { return r.id == itemId; });
  if (it != rows_.end()) rows_.erase(it);
}

void ItemRows::ItemSaved(int64_t folderId, int64_t itemId, int64_t oldFolderId) {
  const int64_t mine = query_->FolderId();
  if (stale_ || (folderId != mine && oldFolderId != mine)) return;
  if (query_->Expanded()) {
    stale_ = true;
    return;
  }
  Erase(itemId);
  if (folderId != mine) return;
  SqlFragment q = query_->Membership(itemId);
  Stmt s(query_->GetStore()->Db(), q.sql);
  BindAll(s, q.params);
  if (!s.Step()) return;
  ItemRow row;
  row.id = itemId;
  row.key = ColumnKey(s.Handle(), 0);
  const bool desc = query_->Descending();
  // The row goes where the collection's order (key, then id) puts it.
  auto pos = std::lower_bound(rows_.begin(), rows_.end(), row, [&](const ItemRow& a, const ItemRow& b) {
    int c = CompareKeys(a.key, b.key);
    if (c == 0) c = a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    return desc ? c > 0 : c < 0;
  });
  rows_.insert(pos, std::move(row));
}

void ItemRows::ItemDeleted(int64_t folderId, int64_t itemId) {
  if (stale_ || folderId != query_->FolderId()) return;
  if (query_->Expanded()) {
    stale_ = true;
    return;
  }
  Erase(itemId);
}

// ---- ItemsImpl ----

namespace {
constexpr size_t kBatch = 64;
}

ItemsImpl::ItemsImpl(std::shared_ptr<Session> session, std::shared_ptr<const ItemQuery> query)
    : session_(std::move(session)), query_(std::move(query)) {}

const std::deque<ItemRow>& ItemsImpl::Rows(bool freshWalk) const {
  if (freshWalk || !rows_) GetStore()->CheckExternalChanges();
  if (!rows_) {
    rows_ = std::make_shared<ItemRows>(query_);
    GetStore()->AddListener(rows_);
  }
  return rows_->Rows();
}

std::shared_ptr<Item> ItemsImpl::ItemOfId(int64_t id) const { return LoadItem(session_, GetStore(), id); }

std::shared_ptr<Item> ItemsImpl::ItemOfRow(const ItemRow& row) const {
  const auto& store = GetStore();
  if (ahead_.empty() || aheadChanges_ != store->Changes()) ahead_.clear();
  auto it = ahead_.find(row.id);
  if (row.occurrence) {
    ItemRecord master = it != ahead_.end() ? it->second : store->LoadItem(row.id);
    return OccurrenceItem(session_, store, std::move(master), row.start, row.end);
  }
  if (auto cached = store->CachedItem(row.id)) return cached->Self();
  if (it != ahead_.end()) {
    ItemRecord rec = std::move(it->second);
    ahead_.erase(it);
    return ItemOfRecord(session_, store, std::move(rec));
  }
  return ItemOfId(row.id);
}

template <class RowList>
void ItemsImpl::ReadAhead(const RowList& rows, size_t pos) const {
  const auto& store = GetStore();
  const ItemRow& row = rows[pos];
  const bool known = (!row.occurrence && store->CachedItem(row.id)) ||
                     (aheadChanges_ == store->Changes() && ahead_.count(row.id));
  if (known) return;
  std::vector<int64_t> ids;
  for (size_t i = pos; i < rows.size() && ids.size() < kBatch; ++i)
    if (rows[i].occurrence || !store->CachedItem(rows[i].id)) ids.push_back(rows[i].id);
  ahead_.clear();
  for (auto& rec : store->LoadItems(ids)) ahead_.emplace(rec.id, std::move(rec));
  aheadChanges_ = store->Changes();
}

std::shared_ptr<Item> ItemsImpl::ItemAt(const std::deque<ItemRow>& rows, size_t pos) const {
  ReadAhead(rows, pos);
  return ItemOfRow(rows[pos]);
}

int32_t ItemsImpl::Count() const {
  if (query_->Expanded()) {
    // Outlook cannot count a collection that expands recurrences.
    GetStore()->RequireFolder(query_->FolderId());
    return INT_MAX;
  }
  return static_cast<int32_t>(Rows(true).size());
}

std::shared_ptr<Item> ItemsImpl::Item(int32_t index) const {
  auto item = EnumItem(index);
  if (!item) OutOfBounds();
  return item;
}

std::shared_ptr<Item> ItemsImpl::EnumItem(int32_t index) const {
  const auto& rows = Rows(index == 1);
  if (index < 1 || static_cast<size_t>(index) > rows.size()) return nullptr;
  return ItemAt(rows, static_cast<size_t>(index - 1));
}

std::shared_ptr<Item> ItemsImpl::Item(const std::string& subject) const {
  GetStore()->CheckExternalChanges();
  const auto rows = SelectRows(*query_, {query_->SubjectIs(subject)}, std::nullopt, 1);
  if (rows.empty()) RaiseNotFound();
  return ItemOfRow(rows.front());
}

std::shared_ptr<Item> ItemsImpl::GetFirst() {
  cursor_ = 1;
  if (rows_) return EnumItem(cursor_);
  // Before the collection's rows are read, the first item is read alone: a caller that looks
  // only at the first item of a large folder does not pay for every row. The order is the
  // collection's, so a walk that goes on with GetNext reads the rows and continues after it.
  const auto& store = GetStore();
  store->CheckExternalChanges();
  store->RequireFolder(query_->FolderId());
  const auto rows = SelectRows(*query_, {}, std::nullopt, 1);
  return rows.empty() ? nullptr : ItemOfRow(rows.front());
}

std::shared_ptr<Item> ItemsImpl::GetNext() {
  if (cursor_ <= static_cast<int32_t>(Rows().size())) ++cursor_;
  return EnumItem(cursor_);
}

std::shared_ptr<Item> ItemsImpl::GetLast() {
  cursor_ = static_cast<int32_t>(Rows(true).size());
  return EnumItem(cursor_);
}

std::shared_ptr<Item> ItemsImpl::GetPrevious() {
  if (cursor_ > 0) --cursor_;
  return EnumItem(cursor_);
}

std::shared_ptr<Item> ItemsImpl::Add() {
  auto folder = GetStore()->RequireFolder(query_->FolderId());
  return NewItem(session_, GetStore(), folder.id, folder.messageClass);
}

std::shared_ptr<Item> ItemsImpl::Add(const std::string& messageClass) {
  GetStore()->RequireFolder(query_->FolderId());
  if (messageClass.empty()) return Add();
  return NewItem(session_, GetStore(), query_->FolderId(), messageClass);
}

std::shared_ptr<Item> ItemsImpl::Add(OlItemType type) {
  GetStore()->RequireFolder(query_->FolderId());
  return NewItem(session_, GetStore(), query_->FolderId(), MessageClassOfItemType(type));
}

void ItemsImpl::Remove(int32_t index) { Item(index)->Delete(); }

std::shared_ptr<Items> ItemsImpl::Restrict(const std::string& filter) const {
  auto q = std::make_shared<ItemQuery>(*query_);
  q->AddFilter(filter);
  return std::make_shared<ItemsImpl>(session_, q);
}

std::shared_ptr<Item> ItemsImpl::Found(const ItemRow& row) {
  found_ = RowPosition{row.key, row.id};
  return ItemOfRow(row);
}

std::shared_ptr<Item> ItemsImpl::Find(const std::string& filter) {
  auto& store = *GetStore();
  store.RequireFolder(query_->FolderId());
  store.CheckExternalChanges();
  find_ = query_->Compile(filter);
  found_.reset();
  nextMatches_.clear();
  nextMatchesRead_ = false;
  const auto rows = SelectRows(*query_, {*find_}, std::nullopt, 1);
  if (rows.empty()) {
    find_.reset();
    return nullptr;
  }
  return Found(rows.front());
}

std::shared_ptr<Item> ItemsImpl::FindNext() {
  if (!find_ || !found_) return nullptr;
  auto& store = *GetStore();
  if (!nextMatchesRead_ || nextMatchesChanges_ != store.Changes()) {
    // The matches after the last one, read at once; read again after any change.
    nextMatches_ = SelectRows(*query_, {*find_}, found_);
    nextMatchesRead_ = true;
    nextMatchesChanges_ = store.Changes();
  }
  if (nextMatches_.empty()) {
    find_.reset();
    found_.reset();
    return nullptr;
  }
  ReadAhead(nextMatches_, 0);
  ItemRow row = std::move(nextMatches_.front());
  nextMatches_.pop_front();
  return Found(row);
}

void ItemsImpl::Changed(std::shared_ptr<ItemQuery> query) {
  query_ = std::move(query);
  rows_.reset();
  cursor_ = 0;
  find_.reset();
  found_.reset();
  nextMatches_.clear();
  nextMatchesRead_ = false;
  ahead_.clear();
}

void ItemsImpl::Sort(const std::string& property, bool descending) {
  auto q = std::make_shared<ItemQuery>(*query_);
  q->SetSort(property, descending);
  Changed(std::move(q));
}

void ItemsImpl::SetIncludeRecurrences(bool v) {
  auto q = std::make_shared<ItemQuery>(*query_);
  q->SetIncludeRecurrences(v);
  Changed(std::move(q));
}

}  // namespace sim::outlook
