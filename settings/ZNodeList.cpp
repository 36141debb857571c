// The sub-item list of a settings node: linking, unlinking and sorting.
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"

namespace {

void DestroyPooled(ZDataNode* node) {
  node->~ZDataNode();
  ZDataNodePool::Free(node);
}

int32_t CompareTexts(const ZHashedName& key, const ZDataNode& a, const ZDataNode& b) {
  const ZString empty;
  return ZCompareNamesNoCase(a.GetAttributeText(key, empty), b.GetAttributeText(key, empty));
}

}  // namespace

void ZDataNodeList::Append(ZDataNode* node) {
  node->previous_ = last_;
  node->next_ = nullptr;
  if (last_) {
    last_->next_ = node;
  } else {
    first_ = node;
  }
  last_ = node;
  ++count_;
}

void ZDataNodeList::Detach(ZDataNode* node) {
  if (node->previous_) {
    node->previous_->next_ = node->next_;
  } else {
    first_ = node->next_;
  }
  if (node->next_) {
    node->next_->previous_ = node->previous_;
  } else {
    last_ = node->previous_;
  }
  --count_;
  node->previous_ = nullptr;
  node->next_ = nullptr;
}

bool ZDataNodeList::Contains(const ZDataNode* node) const {
  if (!node) return false;
  const bool linkedBefore = node->previous_ ? node->previous_->next_ == node : first_ == node;
  const bool linkedAfter = node->next_ ? node->next_->previous_ == node : last_ == node;
  return linkedBefore && linkedAfter;
}

void ZDataNodeList::Unlink(ZDataNode* node, bool keep) {
  if (!Contains(node)) throw ZException(ZString("The node is not in this sub-item list."));
  Detach(node);
  if (node->parent_) node->parent_->ForgetSubItem(node);
  node->parent_ = nullptr;
  if (!keep) DestroyPooled(node);
}

void ZDataNodeList::DeleteAll(bool keep) {
  ZDataNode* node = first_;
  first_ = nullptr;
  last_ = nullptr;
  count_ = 0;
  while (node) {
    ZDataNode* next = node->next_;
    node->previous_ = nullptr;
    node->next_ = nullptr;
    if (keep) {
      node->parent_ = nullptr;
    } else {
      DestroyPooled(node);
    }
    node = next;
  }
}

ZDataNode* ZDataNodeList::At(int32_t index) const {
  if (index < 0) return nullptr;
  ZDataNode* node = first_;
  for (; node && index > 0; --index) node = node->next_;
  return node;
}

int32_t ZDataNodeList::CompareByAttribute(const ZString& attributeName, const ZDataNode& a, const ZDataNode& b) {
  return CompareTexts(ZHashedName(attributeName), a, b);
}

void ZDataNodeList::SwapAdjacent(ZDataNode* a, ZDataNode* b) {
  ZDataNode* before = a->previous_;
  ZDataNode* after = b->next_;
  if (before) {
    before->next_ = b;
  } else {
    first_ = b;
  }
  if (after) {
    after->previous_ = a;
  } else {
    last_ = a;
  }
  b->previous_ = before;
  b->next_ = a;
  a->previous_ = b;
  a->next_ = after;
}

template <typename Compare>
void ZDataNodeList::ExchangeSort(Compare compare) {
  if (count_ < 2) return;
  for (;;) {
    bool swapped = false;
    // Forward: each child against its predecessor.
    for (ZDataNode* node = first_->next_; node;) {
      ZDataNode* next = node->next_;
      if (compare(*node->previous_, *node) > 0) {
        SwapAdjacent(node->previous_, node);
        swapped = true;
      }
      node = next;
    }
    if (!swapped) return;
    swapped = false;
    // Backward: each child against its successor.
    for (ZDataNode* node = last_->previous_; node;) {
      ZDataNode* previous = node->previous_;
      if (compare(*node, *node->next_) > 0) {
        SwapAdjacent(node, node->next_);
        swapped = true;
      }
      node = previous;
    }
    if (!swapped) return;
  }
}

void ZDataNodeList::SortByAttribute(const ZString& attributeName) {
  const ZHashedName key(attributeName);
  ExchangeSort([&key](const ZDataNode& a, const ZDataNode& b) { return CompareTexts(key, a, b); });
}

void ZDataNodeList::SortByName() {
  ExchangeSort([](const ZDataNode& a, const ZDataNode& b) { return ZCompareNamesNoCase(a.Name(), b.Name()); });
}

void ZDataNodeList::MoveItem(int32_t from, int32_t to) {
  if (count_ < 2 || from == to) return;
  ZDataNode* node = At(from);
  if (node == nullptr) return;
  // Out and in again by the links alone: the node keeps its parent.
  Detach(node);
  ZDataNode* before = to < 0 ? first_ : (to < count_ ? At(to) : nullptr);
  if (before == nullptr) {
    Append(node);
  } else {
    node->next_ = before;
    node->previous_ = before->previous_;
    if (before->previous_) {
      before->previous_->next_ = node;
    } else {
      first_ = node;
    }
    before->previous_ = node;
    ++count_;
  }
  if (node->parent_) node->parent_->ForgetSubItem(node);
}
