// Texts between the VST2 adapter and its host.
//
//   ZWriteVst2Text(text, buffer, capacity)
//                   the text as 8-bit characters (accents folded), cut to
//                   capacity - 1 bytes and terminated; the interface gives
//                   no buffer sizes, so every caller passes the size its
//                   request is known for
//   ZWriteVst2Utf8(text, buffer, capacity)
//                   the text as UTF-8, cut to at most capacity - 1 bytes at
//                   a character boundary and terminated (parameter texts)
//   ZVst2ParameterName(name, maxBytes)
//                   the name shortened word-wise (ZShortenName) to at most
//                   kVst2ParameterChars characters whose UTF-8 form fits
//                   maxBytes bytes
//   ZVst2UnitText(valueText)
//                   the unit of a value text: what follows its number
//                   ("-6.02 dB" gives "dB", "50 %" gives "%"); empty for a
//                   text that does not start with a number ("Stereo")
//   ZVst2LabelText(valueText, capacity)
//                   the label shown beside a display of the value text
//                   written into capacity bytes: empty when the display
//                   holds the text whole (its unit is there already), else
//                   the unit, so a host shows "+12.00 dB", never "dB dB"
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

// Parameter names are shortened to this many characters.
constexpr int32_t kVst2ParameterChars = 24;

void ZWriteVst2Text(const ZString& text, char* buffer, std::size_t capacity);
void ZWriteVst2Utf8(const ZString& text, char* buffer, std::size_t capacity);
ZString ZVst2ParameterName(const ZString& name, std::size_t maxBytes);
ZString ZVst2UnitText(const ZString& valueText);
ZString ZVst2LabelText(const ZString& valueText, std::size_t capacity);
ZString ZReadVst2Text(const char* text, std::size_t capacity);
ZString ZVst2PinName(const ZString& busName, int32_t channel);
ZString ZVst2ProgramName(const ZString& name);
int32_t ZVst2CanDo(const char* text, bool receivesMIDI, bool sendsMIDI);
