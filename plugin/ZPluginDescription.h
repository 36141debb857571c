// The plug-in description: what every format's entry builds before it
// creates the plug-in object, and the record the plug-in object keeps
// about itself.
//
//   ZPluginDescription(name, text)
//                   copies both texts and looks the module up by name; the
//                   module is null when none of that name is registered,
//                   and no reference is taken (the interface object's
//                   attach step takes the instance's own)
//   Module, Name, Text   what the entries fill; every entry of this library
//                   passes the empty second text
//
// The plug-in object's own copy also carries the report of parameter names
// that a fallback rule had to resolve, and the scratch buffer set it owns
// once made. Copying a description copies module, texts and report; the
// scratch set belongs to one plug-in object and is never copied.
#pragma once

#include <memory>

#include "core/ZString.h"
#include "plugin/ZScratchBufferSet.h"

class ZModule;

struct ZPluginDescription {
  ZPluginDescription() = default;
  ZPluginDescription(const ZString& name, const ZString& text);
  ZPluginDescription(const ZPluginDescription& other);
  ZPluginDescription& operator=(const ZPluginDescription& other);
  ~ZPluginDescription();

  ZModule* Module() const { return module; }
  const ZString& Name() const { return name; }
  const ZString& Text() const { return text; }

  ZModule* module = nullptr;
  ZString name;
  ZString text;
  ZString resolutionReport;
  std::unique_ptr<ZScratchBufferSet> scratch;
};
