// The rewrite rules that turn a parameter name written by an older version
// into the current form, each a step of the plug-in's name lookup.
//
//   ZRewriteOlderName           "Equalizer band" -> "EQ", " - Velocity max"
//                               -> " - Enable", "Gain (Band 1)" ->
//                               "Band 1 Gain", the old MIDI controller and
//                               note controller prefixes
//   ZRewriteMultiParameterName  "MultiParameter 2 - Value" ->
//                               "MultiParameters - Param 2 - Value"
//   ZRewriteModulatorName       "LFO 1 - Value" ->
//                               "Modulators - Mod 1 - Parameter 1 Value"
//   ZRewriteMultiParameterTail  "... - Param 2 - Range" ->
//                               "... - Param 2 - Parameter 1 Range"
//   ZCopyOfPooledName           an owned copy of an interned 8-bit name
//
// Each returns whether it changed the text. Not for the audio thread.
#pragma once

#include "core/ZString.h"

ZString ZRewriteOlderName(const ZString& name);
bool ZRewriteMultiParameterName(ZString& name);
bool ZRewriteModulatorName(ZString& name);
bool ZRewriteMultiParameterTail(ZString& name);
ZString ZCopyOfPooledName(const char* name);
