// A parameter that chooses one of N named items (a filter type, a mode, a
// shape). The host sees a stepped normalized value, the editor a menu of the
// item names, and documents keep the item by name (or by index), so that a
// preset stays right when items are inserted later. The processing side
// reads the same index: there is no separate processing value.
//
//   InitList        init core, stepped, index and default, store by name
//   SetNormalized   the index IndexFor(x) selects; false and no notification
//                   when it is the current one
//   GetNormalized, GetProcessingNormalized, GetDefaultNormalized
//   GetValueCount   the item count
//   GetValueText    the current item's name
//   GetNormalizedText, ParseNormalized  by item name
//   Store           the item name (or index) under "#" + ID, the default
//                   left out; documents of the older key form are read under
//                   "parameter" + ID (by name first from the key + "Enum").
//                   A stored name that no item has loads the default index.
#pragma once

#include <cstdint>

#include "params/ZListValue.h"
#include "params/ZParameter.h"

class ZListParameter : public ZParameter {
 public:
  ZListParameter() = default;

  // Items are given afterwards with Value().SetItems (or before).
  void InitList(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help,
                int32_t defaultIndex);

  int32_t GetKind() const override { return 3; }
  ZValueBase* GetValuePart() override { return &value_; }
  bool SetNormalized(double n) override;
  double GetProcessingNormalized() const override { return value_.GetNormalized(); }
  double GetNormalized() const override { return value_.GetNormalized(); }
  double GetDefaultNormalized() const override { return value_.PositionOf(value_.DefaultIndex()); }
  int32_t GetValueCount() const override { return value_.Count(); }
  void Clamp() override { value_.Clamp(); }
  ZString GetValueText() const override { return value_.GetText(); }
  ZString GetNormalizedText(double n) const override { return value_.GetNormalizedText(n); }
  double ParseNormalized(const ZString& text) const override { return value_.ParseNormalized(text); }
  void Store(const ZStoreContext& context, bool force) override;

  ZListValue& Value() { return value_; }
  const ZListValue& Value() const { return value_; }
  int32_t Get() const { return value_.Index(); }

 private:
  // The index a stored attribute names: by name, else the integer, else the
  // default; limited to the table.
  int32_t ReadIndex(const ZDataNode& node, const ZString& key, bool byName) const;
  int32_t Limit(int32_t index) const;

  ZListValue value_;
};
