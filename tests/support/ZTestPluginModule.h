// How a test module built from a test plug-in (tests/*/plugin/) makes its
// plug-in and says who it is: one form for all of them, as the product's
// module does it (a failure to make the plug-in is shown, then raised
// again; the identities differ only in name, ids and version).
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "plugin/ZPluginDescription.h"

namespace testsupport {

template <typename Plugin>
ZAudioPlugin* CreateTestPlugin(const ZPluginDescription& description) {
  try {
    ZPluginCreationRecord record;
    record.module = description.Module();
    record.firstName = description.Name();
    record.secondName = description.Text();
    return new Plugin(record);
  } catch (const ZException& e) {
    ZFormatter message(ZString("Could not create plugin {0}.\n\nError: {1}"));
    message.AddString(description.Name());
    message.AddString(e.Message());
    ZShowMessage(message.Result());
    throw;
  }
}

// A test module's identity: its name and web page, VST3 class id, the four
// letters of its VST2 and AAX product ids, its version and its second AAX
// id base. The vendor, mail and the rest are every test module's.
struct ZTestModuleIdentity {
  const char* name;
  const char* url;
  uint8_t classId[16];
  char code[4];
  const char* versionText;
  int32_t vendorVersion;
  uint32_t aaxSecondIdBase;
};

inline int32_t FourLetters(const char (&code)[4]) {
  return (code[0] << 24) | (code[1] << 16) | (code[2] << 8) | code[3];
}

inline void DescribeTestModule(ZPluginModuleInfo& info, const ZTestModuleIdentity& id) {
  info.name = id.name;
  info.vendor = "Dravenko";
  info.url = id.url;
  info.email = "support@dravenko.example";
  info.versionText = id.versionText;
  info.vendorVersion = id.vendorVersion;
  for (int i = 0; i < 16; ++i) info.vst3ClassId[i] = id.classId[i];
  info.vst3SubCategories = "Fx";
  info.vst2UniqueId = FourLetters(id.code);
  info.vst2Version = 1;
  info.aaxManufacturerId = ('D' << 24) | ('R' << 16) | ('V' << 8) | 'K';
  info.aaxProductId = static_cast<uint32_t>(FourLetters(id.code));
  info.aaxPluginIdBase = info.aaxManufacturerId;
  info.aaxSecondIdBase = id.aaxSecondIdBase;
}

}  // namespace testsupport
