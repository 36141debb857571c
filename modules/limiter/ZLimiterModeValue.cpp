/*
 * Maps mode names to indices through one lookup shared by text entry, parsing and loading, so
 * unknown text falls back to the first mode.
 */
#include "modules/limiter/ZLimiterModeValue.h"

#include "settings/ZSettingsNode.h"

namespace {

// The order must match the Mode enum, and settings store these texts, so a renamed entry would
// make saved ones load as Manual.
const char* const kModeNames[ZLimiterModeValue::kModeCount] = {
    "Manual", "Automatic output gain compensation", "Automatic threshold compensation"};

}  // namespace

ZLimiterModeValue::ZLimiterModeValue() { SetItems(kModeNames, kModeCount); }

int32_t ZLimiterModeValue::IndexOfName(const ZString& text) const {
  const int32_t index = FindItem(text);
  return index < 0 ? 0 : index;
}

bool ZLimiterModeValue::SetFromTextChecked(const ZString& text) {
  SetChanged();
  const int32_t old = Index();
  // Stored even when the text is unknown: from index 2, an unknown name gives 0 and returns true,
  // and repeating it returns false.
  StoreRaw(IndexOfName(text));
  return Index() != old;
}

double ZLimiterModeValue::ParseNormalized(const ZString& text) const { return IndexOfName(text); }

void ZLimiterModeValue::LoadDefinition(const ZDataNode& node) {
  LoadId(node);
  const ZHashedName defaultKey("default");
  const ZHashedName valueKey("value");
  const bool hasDefault = node.HasAttribute(defaultKey);
  if (hasDefault) {
    const int32_t index = IndexOfName(node.GetAttributeText(defaultKey, ZString()));
    SetDefaultIndex(index);
    StoreRaw(index);
  }
  if (node.HasAttribute(valueKey)) StoreRaw(IndexOfName(node.GetAttributeText(valueKey, ZString())));
  // Runs after the value is read, so that the loaded value becomes the default.
  if (!hasDefault) SetDefaultIndex(Index());
  Clamp();
}

ZControlContentRef ZLimiterModeValue::ItemContent(int32_t i) const {
  return ZControlContentRef::FromString(ItemName(i), kMenuContentFlags);
}
