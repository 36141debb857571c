#include "system/ZFrameworkGlobals.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>

#include "core/ZBuffer.h"
#include "core/ZCodec.h"
#include "core/ZEvent.h"
#include "system/ZBlockStream.h"
#include "system/ZFrameworkTick.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZPlatformText.h"
#include "system/ZResourceStore.h"
#include "system/ZScratchBufferPool.h"
#include "system/ZTickService.h"

namespace {

// Written at load or by the product's own initialisers, read under the
// registry lock; atomics so that a late registration is still seen whole.
std::atomic<const void*> gInstanceHandle{nullptr};
std::atomic<const void*> gBuiltInBlock{nullptr};
std::atomic<int32_t> gBuiltInBlockSize{0};
std::atomic<const ZNamedTextPair*> gBuiltInNamedTexts{nullptr};
std::atomic<ZResourceStore*> gResourceStore{nullptr};

// An address that lies in whatever file this framework code was linked
// into: the plug-in library, or a test program.
const char kInsideThisFile = 0;

ZString ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return ZString();
  path.resize(static_cast<size_t>(length));
  return zplatform::FromUtf8(path);
}

// Built while the library loads, so that nothing waits for the first module
// to construct it.
[[maybe_unused]] const bool gStateBuilt = (ZFrameworkGlobals::Instance(), true);

}  // namespace

ZFrameworkGlobals& ZFrameworkGlobals::Instance() {
  static ZFrameworkGlobals state;
  return state;
}

ZFrameworkGlobals::ZFrameworkGlobals() {
  // Statics that ReleaseShared and the module destructor use are completed
  // before this one, so they are destroyed after it (and after the module
  // registry, which is built after this state).
  ZCodec::CodePagesRegistered();
  ZScratchBufferPool::FreeCount(0);
  ZTickService::Instance();
  ZFrameworkWorkerPools::First();
  ZFrameworkWorkerPools::Second();
  ZGlobalPendingEvents();
  ZGlobalBufferPool();
}

ZFrameworkGlobals::~ZFrameworkGlobals() {
  ReleaseShared();
  SetTypeRegistry(nullptr, nullptr);
}

void ZFrameworkGlobals::SetTypeRegistry(void* registry, void (*deleter)(void*)) {
  if (typeRegistry_ != nullptr && typeRegistry_ != registry && typeRegistryDeleter_ != nullptr)
    typeRegistryDeleter_(typeRegistry_);
  typeRegistry_ = registry;
  typeRegistryDeleter_ = deleter;
}

bool ZFrameworkGlobals::DllEntry(const void* instance, int32_t reason, void*) {
  if (reason == kProcessAttach) gInstanceHandle.store(instance, std::memory_order_release);
  return true;
}

const void* ZFrameworkGlobals::InstanceHandle() { return gInstanceHandle.load(std::memory_order_acquire); }

ZString ZFrameworkGlobals::GetModuleFileName(const void* address) {
  if (!address) address = &kInsideThisFile;
  Dl_info info{};
  link_map* map = nullptr;
  // The program's own entry has an empty name (the system would otherwise
  // offer how it was started, which may be a bare name on the PATH).
  if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map && map->l_name &&
      map->l_name[0] != '\0')
    return zplatform::FromUtf8(map->l_name);
  return ExecutablePath();
}

void ZFrameworkGlobals::SetBuiltInResources(const void* data, int32_t size) {
  gBuiltInBlockSize.store(size, std::memory_order_relaxed);
  gBuiltInBlock.store(data, std::memory_order_release);
}

void ZFrameworkGlobals::SetBuiltInNamedTexts(const ZNamedTextPair* pairs) {
  gBuiltInNamedTexts.store(pairs, std::memory_order_release);
}

void ZFrameworkGlobals::SetResourceStore(ZResourceStore* store) {
  gResourceStore.store(store, std::memory_order_release);
}

ZResourceStore* ZFrameworkGlobals::ResourceStore() const { return gResourceStore.load(std::memory_order_acquire); }

void ZFrameworkGlobals::InitializeOnce() {
  if (initialized_) return;
  AttachBuiltInResources();
  AddBuiltInNamedTexts();
  ZFrameworkWorkerPools::InitializeOnce();
  initialized_ = true;
  ZGlobalLock::SetActive(true);
  // Last: a tick may run at once and finds the state set up.
  ZTickService::Instance().Start();
  ZFrameworkTick::Instance().Start();
}

void ZFrameworkGlobals::AttachBuiltInResources() {
  const void* block = gBuiltInBlock.load(std::memory_order_acquire);
  const int32_t size = gBuiltInBlockSize.load(std::memory_order_relaxed);
  ZResourceStore* store = ResourceStore();
  if (!block || size <= 0 || !store) return;
  // Borrowed: neither the stream nor the library ever frees the block.
  ZBlockStream stream;
  stream.Attach(block, size);
  store->AttachMemory(stream);
}

void ZFrameworkGlobals::AddBuiltInNamedTexts() {
  const ZNamedTextPair* pair = gBuiltInNamedTexts.load(std::memory_order_acquire);
  if (!pair) return;
  for (int32_t i = 0; i < INT32_MAX && pair->name; ++i, ++pair)
    namedTexts_.Add(ZString(pair->name), ZString(pair->text ? pair->text : ""));
}

void ZFrameworkGlobals::ReleaseShared() {
  // First: no tick after this, and none finds the state half released.
  // The service stops before its timer, so nothing here waits for the
  // user-interface lock (a host may hold it while it waits for the
  // registry lock, which is held here).
  ZTickService::Instance().Stop();
  ZFrameworkTick::Instance().Stop();
  initialized_ = false;
  ZGlobalLock::SetActive(false);
  ZFrameworkWorkerPools::ReleaseShared();
  if (ZResourceStore* store = ResourceStore()) store->ReleaseContent();
  ZCodec::ReleaseCaches();
  namedTexts_.Clear();
}

ZString ZFrameworkGlobals::GetNamedText(const ZString& name) const {
  const ZString* text = namedTexts_.Find(name);
  return text ? *text : ZString();
}
