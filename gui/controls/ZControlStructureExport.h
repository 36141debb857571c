// The live control tree of a window as an XML document, for the help and
// manual tools: "ControlStructure_<window id>.xml" in the per-user
// temporary folder ("!temp").
//
//   GetUserTempFilePath     the per-user temporary folder (created with its
//                           parents) joined with the name
//   ExportControlStructure  the window's tree written under the root
//                           "ControlStructure" (ZControl::ExportStructure),
//                           the wait cursor shown meanwhile; a failure is
//                           shown to the user with its message
//
// User-interface thread.
#pragma once

#include "core/ZString.h"

class ZControl;

ZString GetUserTempFilePath(const ZString& fileName);
void ExportControlStructure(ZControl& window);
