/*
 * Widens the float to double, which is exact, before formatting.
 */
#include "params/ZFloatValue.h"

#include "core/ZFormatter.h"

ZString ZFloatValue::GetFullText() const { return FormatDouble(Value(), 8); }
