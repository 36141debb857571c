// The entry a VST2 host looks up in the plug-in's shared object.
//
//   VSTPluginMain     (host callback) → the effect record, or null to
//                     refuse; called on the host's user-interface thread
//   VSTPluginMainProc its type, for a host that finds it with dlsym
//   SOLMERION_VST2_EXPORT  default visibility for the entry symbols (the
//                     project builds with hidden visibility)
//
// Older hosts look for the symbol "main". A C++ function of that name must
// return int, so the module declares a function of another name with the
// assembler label "main" and defines it to forward to VSTPluginMain:
//   extern "C" SOLMERION_VST2_EXPORT vst2::AEffect* Vst2LegacyMain(
//       vst2::audioMasterCallback) __asm__("main");
// Only the module's own source may declare that label: a program that
// links it already has a main.
#pragma once

#include "hosts/vst2/AEffect.h"

#define SOLMERION_VST2_EXPORT __attribute__((visibility("default")))

namespace vst2 {
using VSTPluginMainProc = AEffect* (*)(audioMasterCallback audioMaster);
}  // namespace vst2

extern "C" SOLMERION_VST2_EXPORT vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback audioMaster);
