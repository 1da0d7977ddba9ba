// An ordered collection of window wrappers under unique text keys, as a VB Collection holds
// them: positions count from 1, a key is used once, removing an absent key raises. It holds
// the one lasting reference to each wrapper.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComError.h"

namespace quorvel {

template <class T>
class WrapperCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(members_.size()); }

  // 457 "This key is already associated with an element of this collection" for a used key.
  void Add(std::shared_ptr<T> member, const std::string& key) {
    if (Position(key) >= 0)
      throw platform::ComError(457, "This key is already associated with an element of this collection");
    members_.emplace_back(key, std::move(member));
  }

  // 5 "Invalid procedure call or argument" for a key that is not in the collection. The
  // member is released after it has left the collection.
  void Remove(const std::string& key) {
    const auto at = Position(key);
    if (at < 0) throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
    auto leaving = std::move(members_[static_cast<size_t>(at)].second);
    members_.erase(members_.begin() + at);
  }
  // By position, 1 to Count; 9 "Subscript out of range" outside.
  void Remove(int32_t index) {
    if (index < 1 || index > Count()) throw platform::ComError::Vb(platform::errnum::SubscriptOutOfRange);
    auto leaving = std::move(members_[static_cast<size_t>(index - 1)].second);
    members_.erase(members_.begin() + (index - 1));
  }

  std::shared_ptr<T> Item(const std::string& key) const {
    const auto at = Position(key);
    if (at < 0) throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
    return members_[static_cast<size_t>(at)].second;
  }
  std::shared_ptr<T> Item(int32_t index) const {
    if (index < 1 || index > Count()) throw platform::ComError::Vb(platform::errnum::SubscriptOutOfRange);
    return members_[static_cast<size_t>(index - 1)].second;
  }
  bool Contains(const std::string& key) const { return Position(key) >= 0; }

 private:
  std::ptrdiff_t Position(const std::string& key) const {
    auto it = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.first == key; });
    return it == members_.end() ? -1 : it - members_.begin();
  }
  std::vector<std::pair<std::string, std::shared_ptr<T>>> members_;
};

}  // namespace quorvel
