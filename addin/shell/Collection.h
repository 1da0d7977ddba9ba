// VB's Collection as the add-in keeps its window wrappers in it: members in the order they were
// added, each under a text key (keys compare without regard to case, as VB's do), reached by
// 1-based position or by key. The errors are VB's: a taken key raises 457, a missing key 5, a
// position outside 1..Count 9.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComError.h"
#include "platform/Vb.h"

namespace quorvel {

template <class T>
class Collection {
 public:
  int32_t Count() const { return static_cast<int32_t>(members_.size()); }

  void Add(std::shared_ptr<T> item, const std::string& key) {
    if (Find(key) != members_.end())
      throw platform::ComError::Vb(457);
    members_.emplace_back(key, std::move(item));
  }

  const std::shared_ptr<T>& Item(int32_t index) const { return members_[Position(index)].second; }
  const std::shared_ptr<T>& Item(const std::string& key) const {
    auto it = Find(key);
    if (it == members_.end()) throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
    return it->second;
  }
  bool Contains(const std::string& key) const { return Find(key) != members_.end(); }

  // The member leaves the collection before it is released, so that whatever its release sets
  // off finds the collection already without it.
  void Remove(int32_t index) { Release(members_.begin() + static_cast<std::ptrdiff_t>(Position(index))); }
  void Remove(const std::string& key) {
    auto it = Find(key);
    if (it == members_.end()) throw platform::ComError::Vb(platform::errnum::InvalidProcedureCall);
    Release(it);
  }

  // Removes every member by position, from the last to the first.
  void Clear() {
    while (!members_.empty()) Remove(Count());
  }

 private:
  using Member = std::pair<std::string, std::shared_ptr<T>>;
  using Members = std::vector<Member>;

  size_t Position(int32_t index) const {
    if (index < 1 || index > Count()) throw platform::ComError::Vb(platform::errnum::SubscriptOutOfRange);
    return static_cast<size_t>(index - 1);
  }
  typename Members::const_iterator Find(const std::string& key) const {
    for (auto it = members_.begin(); it != members_.end(); ++it)
      if (platform::vb::EqualsText(it->first, key)) return it;
    return members_.end();
  }
  typename Members::iterator Find(const std::string& key) {
    auto it = std::as_const(*this).Find(key);
    return members_.begin() + (it - members_.cbegin());
  }
  void Release(typename Members::iterator it) {
    std::shared_ptr<T> gone = std::move(it->second);
    members_.erase(it);
    gone.reset();
  }

  Members members_;
};

}  // namespace quorvel
