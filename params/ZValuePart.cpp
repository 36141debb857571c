/*
 * Turns a menu index into a normalized position, so entries reuse the value's own text and setter.
 */
#include "params/ZValuePart.h"

#include "system/ZCharFilters.h"

ZString ZValuePart::GetItemText(int32_t i) const { return GetNormalizedText(ItemPosition(i, GetValueCount())); }

bool ZValuePart::SelectItem(int32_t i) { return SetNormalized(ItemPosition(i, GetValueCount())); }

const ZCharacterFilter& ZValuePart::GetInputFilter() const { return ZAnyCharacterFilter(); }
