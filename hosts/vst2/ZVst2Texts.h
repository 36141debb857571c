// Texts between the VST2 adapter and its host.
//
//   ZWriteVst2Text(text, buffer, capacity)
//                   the text as 8-bit characters (accents folded), cut to
//                   capacity - 1 bytes and terminated; the interface gives
//                   no buffer sizes, so every caller passes the size its
//                   request is known for
//   ZReadVst2Text(text, capacity)
//                   a host's 8-bit text, read up to its terminator or
//                   capacity bytes; bytes are zero-extended (Latin-1)
//   ZVst2PinName(busName, channel)
//                   the bus name, " ch " when it ends in a digit (else a
//                   blank), then the 1-based channel number
//   ZVst2ProgramName(name)
//                   what follows the last "~", at most 23 characters
//   ZVst2CanDo(text, receivesMIDI, sendsMIDI)
//                   1, 0 or -1 for a capability text, compared exactly
//
// User-interface thread; texts allocate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ZString.h"

void ZWriteVst2Text(const ZString& text, char* buffer, std::size_t capacity);
ZString ZReadVst2Text(const char* text, std::size_t capacity);
ZString ZVst2PinName(const ZString& busName, int32_t channel);
ZString ZVst2ProgramName(const ZString& name);
int32_t ZVst2CanDo(const char* text, bool receivesMIDI, bool sendsMIDI);
