// The analyzer's stored values beside the common ones (settings/
// ZStoreValues.h), by the same rule: a value equal to its default is not
// written, and a missing key loads the default.
//
//   StoreFloat   a float, written when its single-precision difference to
//                the default is 1e-10 or more
//   StoreReal    a double, written when it differs from the default by
//                1e-10 or more
//   StoreColor   a colour as eight upper-case hexadecimal digits red,
//                green, blue, alpha, written when its word differs from the
//                default; read from the leading digits of the text (eight
//                characters give RGBA, any other length RGB, opaque)
//
// Stored numbers are untrusted: one that is not finite loads as the
// default. User-interface thread.
#pragma once

#include "core/ZColorText.h"

class ZHashedName;
struct ZStoreContext;

namespace zanalyzerstore {

void StoreFloat(const ZStoreContext& context, const ZHashedName& key, float& value, float defaultValue);
void StoreReal(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue);
void StoreColor(const ZStoreContext& context, const ZHashedName& key, ZColor& value, ZColor defaultValue);

}  // namespace zanalyzerstore
