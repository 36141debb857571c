#include "params/ZValuePart.h"

ZString ZValuePart::GetItemText(int32_t i) const { return GetNormalizedText(ItemPosition(i, GetValueCount())); }

bool ZValuePart::SelectItem(int32_t i) { return SetNormalized(ItemPosition(i, GetValueCount())); }
