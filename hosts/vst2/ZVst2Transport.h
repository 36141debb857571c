// The host's VST2 time information turned into the plug-in's transport
// record, once per block.
//
//   kZVst2TimeRequest   the request mask sent with audioMasterGetTime
//                       (0x3EC7: everything the record can say)
//   ZFillVst2Transport(host, offline, transport)
//                       the record must already be reset (not-given
//                       values); fills what the host gives:
//                       sample position rounded to even; tempo above 1;
//                       musical position; time signature with a non-zero
//                       numerator; bar start rounded to a whole
//                       denominator step; a cycle whose start lies more
//                       than 1e-10 below its end; playing. While rendering
//                       offline a position of 1e-10 or less counts as not
//                       given and the transport counts as playing.
//
// Real-time: a handful of compares and two roundings; no allocation.
#pragma once

#include <cstdint>

#include "hosts/vst2/Vst2TimeInfo.h"
#include "plugin/ZTransportInfo.h"

inline constexpr int32_t kZVst2TimeRequest = 0x3EC7;

void ZFillVst2Transport(const vst2::VstTimeInfo& host, bool offline, ZTransportInfo& transport);
