// One attribute of the context's node per member, for the bidirectional
// Stores: written only when it differs from its default, read back as the
// default when it is missing.
//
// A truth value is written as an 8-bit integer 0 or 1, an integer as a
// 32-bit integer, a double as a double (written when it differs from the
// default by 1e-10 or more); reading converts whatever type is stored.
//
// User-interface thread, under the owner's lock; allocates attributes.
#pragma once

#include <cstdint>

class ZHashedName;
struct ZStoreContext;

void StoreBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue);
void StoreInt(const ZStoreContext& context, const ZHashedName& key, int32_t& value, int32_t defaultValue);
void StoreDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue);
