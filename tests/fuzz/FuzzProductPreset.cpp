// Feeds arbitrary bytes to the product's preset load: loaded as a preset
// document and applied to one product instance, and split into a folder
// and a name for the preset path check, which must accept only paths
// inside the preset folder. Any outcome but a load or a ZException is a
// fault, as is an accepted path that leads outside.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "plugin/ZPluginDescription.h"
#include "presets/ZPresetPaths.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"

namespace {

struct ZFuzzProduct {
  std::unique_ptr<CustomPlugin> plugin;
  ZString root;
};

ZFuzzProduct& Product() {
  static ZFuzzProduct product = [] {
    ZFuzzProduct made;
    ZPluginDescription description;
    description.name = ZString("Solmerion");
    made.plugin = std::make_unique<CustomPlugin>(description);
    made.plugin->Initialize();
    // A preset folder without links, so that a textual look at an
    // accepted path tells whether it stays inside.
    const char* tmp = getenv("TMPDIR");
    static std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/solmerion-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    // Nothing is ever written into it: it goes when the run ends.
    atexit([] { rmdir(pattern.c_str()); });
    made.root = zplatform::FromUtf8(pattern);
    return made;
  }();
  return product;
}

// Inside: below the root, and no component of the rest is "..".
bool LiesInside(const ZString& root, const ZString& path) {
  const std::string r = zplatform::ToUtf8(root), p = zplatform::ToUtf8(path);
  if (p.size() <= r.size() + 1 || p.compare(0, r.size(), r) != 0 || p[r.size()] != '/') return false;
  const std::string rest = "/" + p.substr(r.size() + 1) + "/";
  return rest.find("/../") == std::string::npos && rest.find("/./") == std::string::npos &&
         rest.find("//") == std::string::npos;
}

void CheckPath(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const size_t cut = std::min<size_t>(data[0], size - 1);
  const ZString folder = zplatform::FromUtf8(std::string(reinterpret_cast<const char*>(data + 1), cut));
  const ZString name = zplatform::FromUtf8(std::string(reinterpret_cast<const char*>(data + 1 + cut), size - 1 - cut));
  const ZString& root = Product().root;
  try {
    const ZString path = CheckedPresetFile(root, folder, name);
    if (!LiesInside(root, path)) abort();
  } catch (const ZException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPath(data, size);
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZDataNode document(ZString("preset"));
  try {
    document.LoadFromStream(input, static_cast<int64_t>(size));
    document.SetFlags(static_cast<uint8_t>(document.Flags() | ZDataNode::kPresetFlag));
    Product().plugin->LoadPresetFromNode(document, ZString());
  } catch (const ZException&) {
  }
  return 0;
}
