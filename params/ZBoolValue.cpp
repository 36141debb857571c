/*
 * Reads a stored boolean by its first character alone: "01" is false, "false" is true.
 */
#include "params/ZBoolValue.h"

int64_t ZBoolValue::ReadStoredWhole(const ZString& text) const { return text.IsEmpty() || text.At(0) == u'0' ? 0 : 1; }
