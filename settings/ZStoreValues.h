// The one rule by which persistent objects store a plain value under a key:
// a value equal to its default is not written, and a missing key loads the
// default (it does not keep the current value). A document therefore holds
// only what differs from the defaults, and loading it resets everything it
// leaves out.
//
//   StoreBool  a switch's value byte. Writing: an 8-bit integer holding the
//              raw byte when exactly one of byte and default is non-zero.
//              Reading: an 8-bit integer gives its own byte, a text its
//              optional '-' and decimal digits kept to 8 bits ("true" is
//              0), other integers 1 when non-zero, reals 1 from 1e-10 in
//              magnitude; a missing key gives the default.
//              The bool form keeps 0 or 1 in a plain flag.
//   StoreInt   a 32-bit integer, written when it differs from the default;
//              read as a 32-bit integer (reals to the nearest integer, text
//              by its leading digits: "12.7" is 12), never clamped.
//   StoreDouble a double, written when it differs from the default by 1e-10
//              or more; read as whatever number type is stored.
//
// Loading writes the member directly: no flag, no notification, no range.
// The numeric parameters' helper, StoreParameter, lives with them.
//
// User-interface thread; the owner serialises access to the node (its
// attribute cache makes a read two calls with nothing in between).
#pragma once

#include <cstdint>

class ZHashedName;
struct ZStoreContext;

void StoreBool(const ZStoreContext& context, const ZHashedName& key, uint8_t& valueByte, bool defaultValue);
void StoreBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue);
void StoreInt(const ZStoreContext& context, const ZHashedName& key, int32_t& value, int32_t defaultValue);
void StoreDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue);
