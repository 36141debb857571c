// A control's children, in order: a vector that drops its first entry in
// constant time.
//
// A control's destructor deletes its children first child first, each
// leaving the list as it goes, so every child's destructor (and whatever
// it notifies) sees the list holding itself and the siblings after it.
// A vector's front erase would move all the others each time, quadratic in
// the child count; here the front entry is only skipped, and the skipped
// slots are given back once they outnumber the live ones (each live entry
// moved at most once per halving: linear over a whole teardown).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class ZControl;

class ZChildList {
 public:
  using value_type = ZControl*;
  using iterator = ZControl**;
  using const_iterator = ZControl* const*;

  iterator begin() { return items_.data() + head_; }
  iterator end() { return items_.data() + items_.size(); }
  const_iterator begin() const { return items_.data() + head_; }
  const_iterator end() const { return items_.data() + items_.size(); }
  ZControl** data() { return begin(); }
  ZControl* const* data() const { return begin(); }

  size_t size() const { return items_.size() - head_; }
  bool empty() const { return items_.size() == head_; }
  ZControl* operator[](size_t i) const { return items_[head_ + i]; }
  ZControl* at(size_t i) const { return items_.at(head_ + i); }  // throws past the end
  ZControl* front() const { return items_[head_]; }
  ZControl* back() const { return items_.back(); }

  void push_back(ZControl* child) { items_.push_back(child); }

  // Removes the entry at position; the entries after it keep their order.
  void erase(const_iterator position) {
    const size_t at = static_cast<size_t>(position - begin());
    if (at != 0) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(head_ + at));
      return;
    }
    ++head_;
    if (head_ < items_.size() - head_) return;
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }

  std::vector<ZControl*> ToVector() const { return {begin(), end()}; }
  friend bool operator==(const ZChildList& a, const std::vector<ZControl*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<ZControl*> items_;
  size_t head_ = 0;  // entries before it have left the list
};
