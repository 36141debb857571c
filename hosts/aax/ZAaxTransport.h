// The AAX host's transport turned into the plug-in's transport record.
//
//   ZFillAaxTransport(host, transport)
//                   resets the record, then asks the host in this order:
//                   sample location, tempo, tick position, meter, loop,
//                   playing. Ticks become quarter notes (960000 a quarter);
//                   the bar start is t - (t mod numerator) with t the
//                   position truncated toward zero; a meter below 1/1
//                   becomes 4/4; the cycle is given only while looping.
//                   A query that fails leaves its fields not given. An
//                   exception from the host passes on with the fields set
//                   so far kept.
//
// Real-time: six host queries and a few divisions; no allocation.
#pragma once

#include "hosts/aax/AaxController.h"
#include "plugin/ZTransportInfo.h"

void ZFillAaxTransport(const aax::HostTransport& host, ZTransportInfo& transport);
