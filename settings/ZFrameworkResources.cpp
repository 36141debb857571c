#include "settings/ZFrameworkResources.h"

#include "settings/ZResourceLibrary.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZResourceStore.h"

namespace {

// What the framework's start-up asks of its resource library, passed to
// the settings document that holds it.
class FrameworkResourceStore final : public ZResourceStore {
 public:
  FrameworkResourceStore() { ZFrameworkGlobals::SetResourceStore(this); }
  ~FrameworkResourceStore() { ZFrameworkGlobals::SetResourceStore(nullptr); }
  FrameworkResourceStore(const FrameworkResourceStore&) = delete;
  FrameworkResourceStore& operator=(const FrameworkResourceStore&) = delete;

  void AttachMemory(ZBlockStream& stream) override { library.AttachMemory(stream); }
  void LoadFromFile(const ZString& path) override { library.LoadFromFile(path); }
  bool HasDefinition() const override { return library.HasDefinition(); }
  void ReleaseContent() override { library.ReleaseContent(); }

  ZResourceLibrary library;
};

FrameworkResourceStore& Store() {
  static FrameworkResourceStore store;
  return store;
}

// Registered before any module can be created.
[[maybe_unused]] const bool gRegistered = (Store(), true);

}  // namespace

ZResourceLibrary& ZFrameworkResources() { return Store().library; }
