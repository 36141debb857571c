/*
 * Turns the descriptor's attributes and "presetid" items into the document's own preset fields.
 * SetupProductPresets reads the multiparameter limit first, because the ID lists are filtered
 * against it, and then sizes the slots from it.
 */
#include "presets/ZProductPresetSetup.h"

#include "core/ZStringArray.h"
#include "presets/ZDataDocument.h"

namespace {

// floor(log2(value)) for 2 and more, else 0.
int32_t OversamplingSteps(int32_t value) {
  // For 8 the halving gives 4, 2, 1, so the result is 3.
  int32_t steps = 0;
  while (value >= 2) {
    ++steps;
    value /= 2;
  }
  return steps;
}

void ReadPresetIDs(ZDataDocument& document) {
  // Next walks on through the siblings, whatever their names, hence the name test inside the loop.
  for (ZDataNode* item = document.FindSubItem(ZString("presetid")); item != nullptr; item = item->Next()) {
    if (item->Name().CompareNoCase(0, ZString("presetid"), 0, ZString::kWhole) != 0) continue;
    document.AddPresetID(item->GetRequiredAttribute(ZHashedName("name")).GetString());
    std::vector<int32_t> list;
    ZStringArray fields;
    item->Value().GetString().Split(u',', fields, ZString());
    for (int32_t i = 0; i < fields.Count(); ++i) {
      ZString field = fields[i];
      field.TrimLeft();
      field.TrimRight();
      if (field.IsEmpty()) continue;
      ZIntegerList number;
      field.SplitToIntegers(u',', number, 0);
      // A field that yields no number counts as 0 and is dropped. With a limit of 4, "1, 3, 9" is
      // stored as the indices 0 and 2.
      const int32_t n = number.Count() > 0 ? number[0] : 0;
      if (n >= 1 && n <= document.PublicMulti) list.push_back(n - 1);
    }
    // Added even when empty, so that each list keeps the same position as its ID.
    document.MacroLists.push_back(std::move(list));
  }
}

}  // namespace

int32_t ReadDescriptorInt(const ZDataNode& node, const char* name, int32_t defaultValue) {
  const ZHashedName key(name);
  return node.HasAttribute(key) ? node.GetAttribute().GetInt32() : defaultValue;
}

bool SetupProductPresets(ZDataDocument& document) {
  document.PublicMulti = ReadDescriptorInt(document, "publicmulti", 0);
  ReadPresetIDs(document);
  // A negative count becomes 0 before it can turn into a huge unsigned size.
  const size_t slots = static_cast<size_t>(document.PublicMulti > 0 ? document.PublicMulti : 0);
  document.SlotValuesA.assign(slots, 0.0);
  document.SlotValuesB.assign(slots, 0.0);
  document.Oversampling.SetRange(0, OversamplingSteps(ReadDescriptorInt(document, "maxoversampling", 8)));
  return ReadDescriptorInt(document, "resizable", 1) != 0;
}
