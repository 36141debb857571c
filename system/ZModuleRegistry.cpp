#include "system/ZModuleRegistry.h"

#include <atomic>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "core/ZStringMap.h"
#include "platform/ZCpuFeatures.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZModule.h"

namespace {

ZModule* CreatePlainModule(const ZString& name) {
  auto* module = new ZModule();
  module->SetName(name);
  return module;
}

constinit std::atomic<ZModuleObjectCreator> gCreator{nullptr};
// Kept beside the map so that a module's destructor can ask whether others
// remain without touching the map (it runs while the map is changing).
constinit std::atomic<int32_t> gRegisteredCount{0};

// The map owns its modules. Built after the framework state, so it is
// destroyed first, while the state, the scratch pool and the codec tables
// that the modules' destructors use are all still there.
class Registry {
 public:
  Registry() { ZFrameworkGlobals::Instance(); }
  ~Registry() {
    ZLockRefGuard ui(ZFrameworkGlobals::Instance().WindowLock());
    ZLockRefGuard guard(ZFrameworkGlobals::Instance().RegistryLock());
    std::vector<ZModule*> left;
    modules_.ForEach([&](const ZString&, ZModule* module) { left.push_back(module); });
    modules_.Clear(true, true);
    gRegisteredCount.store(0, std::memory_order_release);
    for (ZModule* module : left) delete module;
  }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  ZModule* Find(const ZString& name) const { return modules_.Find(name); }
  int32_t Count() const { return modules_.Count(); }
  void Add(const ZString& name, ZModule* module) {
    modules_.Add(name, module);
    gRegisteredCount.fetch_add(1, std::memory_order_acq_rel);
  }
  // Removes and deletes the module; nothing when it is not registered
  // (the registry owns only what it holds). The module's name is the key
  // it was registered under unless someone renamed it since.
  void Remove(ZModule* module) {
    ZString key = module->Name();
    if (modules_.Find(key) != module) {
      bool found = false;
      modules_.ForEach([&](const ZString& name, ZModule* candidate) {
        if (candidate == module && !found) {
          key = name;
          found = true;
        }
      });
      if (!found) return;
    }
    modules_.Remove(key, true);
    gRegisteredCount.fetch_sub(1, std::memory_order_acq_rel);
    delete module;
  }

 private:
  ZStringMap<ZModule*> modules_;
};

Registry& Modules() {
  static Registry registry;
  return registry;
}

// Built while the library loads, right after the framework state.
[[maybe_unused]] const bool gRegistryBuilt = (Modules(), true);

ZCriticalSection& RegistryLock() { return ZFrameworkGlobals::Instance().RegistryLock(); }

ZModule* CreateModule(const ZString& name) {
  const ZModuleObjectCreator creator = gCreator.load(std::memory_order_acquire);
  return creator ? creator(name) : CreatePlainModule(name);
}

}  // namespace

void ZModuleRegistry::SetModuleCreator(ZModuleObjectCreator creator) {
  gCreator.store(creator, std::memory_order_release);
}

ZModule* ZModuleRegistry::FindByName(const ZString& name) {
  ZLockRefGuard guard(RegistryLock());
  return Modules().Find(name);
}

int32_t ZModuleRegistry::Count() { return gRegisteredCount.load(std::memory_order_acquire); }

void ZModuleAcquire(const ZString& name) { ZModuleGetOrCreate(name); }

// Lock order: the user-interface lock, then the registry lock. A host's
// entry point holds the first when it asks for a module, and a module's
// construction and destruction take it (the GUI singleton joins and leaves
// the tick under it), so every road that may make or delete a module takes
// it first.
ZModule* ZModuleGetOrCreate(const ZString& name) {
  ZFrameworkGlobals& state = ZFrameworkGlobals::Instance();
  Registry& registry = Modules();
  ZLockRefGuard ui(state.WindowLock());
  ZLockRefGuard guard(state.RegistryLock());
  if (ZModule* found = registry.Find(name)) return found;

  const bool first = registry.Count() == 0;
  if (first) ZCpuFeatures::Current();
  ZModule* module = nullptr;
  try {
    module = CreateModule(name);
  } catch (...) {
    // A first module that failed after setting up the shared state leaves
    // it as it was after loading.
    if (registry.Count() == 0 && state.IsInitialized()) state.ReleaseShared();
    throw;
  }
  registry.Add(name, module);
  module->Initialize();
  return module;
}

ZModule* ZModuleAcquireReference(const ZString& name) {
  ZLockRefGuard ui(ZFrameworkGlobals::Instance().WindowLock());
  ZLockRefGuard guard(RegistryLock());
  ZModule* module = ZModuleGetOrCreate(name);
  module->referenceCount_.fetch_add(1, std::memory_order_acq_rel);
  return module;
}

ZModuleCreationHold::ZModuleCreationHold(const ZString& name) : module_(ZModuleAcquireReference(name)) {}

ZModuleCreationHold::~ZModuleCreationHold() {
  try {
    ZLockRefGuard guard(RegistryLock());
    module_->referenceCount_.fetch_sub(1, std::memory_order_acq_rel);
  } catch (...) {
  }
}

void ZModuleIncRef(ZModule* module) { module->referenceCount_.fetch_add(1, std::memory_order_acq_rel); }

void ZModuleDecRef(ZModule* module) {
  if (!module) return;
  try {
    // Above one, no lock: the module cannot go.
    int32_t count = module->referenceCount_.load(std::memory_order_acquire);
    while (count > 1)
      if (module->referenceCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) return;

    // Possibly the last: decide under the lock that every reference is
    // taken under, so the count cannot rise again once it is seen at 0.
    ZFrameworkGlobals& state = ZFrameworkGlobals::Instance();
    Registry& registry = Modules();
    ZLockRefGuard ui(state.WindowLock());
    ZLockRefGuard guard(state.RegistryLock());
    if (module->referenceCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0) return;
    registry.Remove(module);
    if (registry.Count() == 0) state.ReleaseShared();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModuleDecRef");
  }
}
