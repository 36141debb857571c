// What the product's library says about its plug-in: the creation every
// format's entry calls, the identity the formats show, and the product's
// module object's creator, registered when the library loads.
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "hosts/ZPluginModule.h"
#include "product/CustomPlugin.h"
#include "product/ZProductModule.h"

ZAudioPlugin* CreateCustomPlugin(const ZPluginDescription& description) {
  RegisterProductModuleCreator();
  try {
    return new CustomPlugin(description);
  } catch (const ZException& e) {
    ZFormatter message(ZString("Could not create plugin {0}.\n\nError: {1}"));
    message.AddString(description.Name());
    message.AddString(e.Message());
    ZShowErrorMessage(message.Result());
    throw;
  }
}

void ZDescribePluginModule(ZPluginModuleInfo& info) {
  // 'DRVK' low byte first, 70 61 6F 72, then 'Solm' twice.
  static const uint8_t kClassId[16] = {0x4B, 0x56, 0x52, 0x44, 0x70, 0x61, 0x6F, 0x72,
                                       0x53, 0x6F, 0x6C, 0x6D, 0x53, 0x6F, 0x6C, 0x6D};
  info.name = "Solmerion";
  info.vendor = "Dravenko";
  // The product gives no web or mail address.
  info.url = "";
  info.email = "";
  info.versionText = "1.5";
  info.vendorVersion = 66816;
  for (int i = 0; i < 16; ++i) info.vst3ClassId[i] = kClassId[i];
  info.vst3SubCategories = "Fx";
  info.vst2UniqueId = ('S' << 24) | ('o' << 16) | ('l' << 8) | 'm';
  info.vst2Version = 1;
  info.aaxManufacturerId = ('D' << 24) | ('R' << 16) | ('V' << 8) | 'K';
  info.aaxProductId = ('S' << 24) | ('o' << 16) | ('l' << 8) | 'm';
  info.aaxPluginIdBase = info.aaxManufacturerId;
  info.aaxSecondIdBase = 0x32353F2B;
}
