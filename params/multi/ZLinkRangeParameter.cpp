/*
 * Resolves each cell of the table to a link's parameter at the moment of use, so links can be
 * added, removed or reordered without binding any cell again.
 */
#include "params/multi/ZLinkRangeParameter.h"

#include "params/multi/ZParameterGroup.h"
#include "params/multi/ZParameterLink.h"

ZParameterBase* ZLinkRangeParameter::GetTarget() const {
  // The index is checked against the present list: with three links, row 5 has no target.
  if (owner_ == nullptr || linkIndex_ < 0 || linkIndex_ >= owner_->LinkCount()) return nullptr;
  ZParameterLink& link = owner_->Link(linkIndex_);
  switch (kind_) {
    case kValue: return &link.Value;
    case kMaxValue: return &link.MaxValue;
    case kRange: return &link.Range;
    default: return nullptr;
  }
}

void ZLinkRangeParameter::Bind(ZParameterGroup* owner, int32_t linkIndex, int32_t kind) {
  owner_ = owner;
  linkIndex_ = linkIndex;
  kind_ = kind;
  SetTargetLock(owner != nullptr ? &owner->GroupLock() : nullptr);
}

ZLinkRangeTable::ZLinkRangeTable() { SetOwner(nullptr); }

void ZLinkRangeTable::SetOwner(ZParameterGroup* owner) {
  for (int32_t row = 0; row < kRows; ++row)
    for (int32_t kind = 0; kind < kKinds; ++kind) parameters_[row][kind].Bind(owner, row, kind);
}
