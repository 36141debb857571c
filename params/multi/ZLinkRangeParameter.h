// The host-visible stand-ins for the Value, MaxValue and Range of an
// owner's first eight links, made together as one table.
//
//   ZLinkRangeParameter  a proxy for one parameter of the owner's link at
//                        its index, found at every use (GetTarget), so it
//                        follows whatever link sits at the index: kind 0
//                        Value, 1 MaxValue, 2 Range. No owner, or no link at
//                        the index, gives no target, and the proxy forwards
//                        nothing. Its forwarding runs under the owner's
//                        group lock (ZProxyParameter)
//   ZLinkRangeTable      8 rows of the three kinds; row r stands for link r.
//                        SetOwner binds all 24 to an owner and its lock
//                        (null: none)
//
// GetTarget reads the owner's list: callers hold the group lock (the
// proxy's forwarding takes it).
#pragma once

#include <cstdint>

#include "params/ZProxyParameter.h"

class ZParameterGroup;

class ZLinkRangeParameter : public ZProxyParameter {
 public:
  enum Kind : int32_t { kValue = 0, kMaxValue = 1, kRange = 2 };

  ZLinkRangeParameter() = default;

  ZParameterBase* GetTarget() const override;

  void Bind(ZParameterGroup* owner, int32_t linkIndex, int32_t kind);
  ZParameterGroup* Owner() const { return owner_; }
  int32_t LinkIndex() const { return linkIndex_; }
  int32_t GetRangeKind() const { return kind_; }

 private:
  ZParameterGroup* owner_ = nullptr;
  int32_t linkIndex_ = 0;
  int32_t kind_ = kValue;
};

class ZLinkRangeTable {
 public:
  static constexpr int32_t kRows = 8;
  static constexpr int32_t kKinds = 3;

  // Every row and kind in place, without an owner.
  ZLinkRangeTable();
  ZLinkRangeTable(const ZLinkRangeTable&) = delete;
  ZLinkRangeTable& operator=(const ZLinkRangeTable&) = delete;

  void SetOwner(ZParameterGroup* owner);
  ZLinkRangeParameter& At(int32_t row, int32_t kind) { return parameters_[row][kind]; }

 private:
  ZLinkRangeParameter parameters_[kRows][kKinds];
};
