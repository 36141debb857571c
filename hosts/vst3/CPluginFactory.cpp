/*
 * Holds the class table of a VST3 module and serves it to the host as information records and as
 * new instances. RegisterClass fills the table; the record getters reach it through Entry by
 * index, while createInstance searches by class id and calls the stored function with its stored
 * context. The host context is guarded by hostContextLock_ and the current factory is an atomic
 * pointer, but the table has no lock, so registration must be finished before other threads query
 * it.
 */
#include "hosts/vst3/CPluginFactory.h"

#include <atomic>
#include <cstring>

#include "hosts/vst3/Vst3String.h"

namespace vst3 {

namespace {

// This pointer is not counted: SetCurrent takes no reference, so being current does not keep a
// factory alive.
std::atomic<CPluginFactory*> gCurrentFactory{nullptr};

// Copies a fixed 8-bit field whose source may lack its terminator.
template <size_t N>
void CopyField8(char (&dst)[N], const char (&src)[N]) {
  // The extra byte guarantees a terminator even when all N source bytes are in use.
  char text[N + 1];
  std::memcpy(text, src, N);
  text[N] = 0;
  CopyString8(dst, static_cast<int32>(N), text);
}

template <size_t N, size_t M>
void WidenField(char16 (&dst)[N], const char (&src)[M]) {
  char text[M + 1];
  std::memcpy(text, src, M);
  text[M] = 0;
  Utf8ToString16(text, dst, static_cast<int32>(N));
}

}  // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo_(info) {}

CPluginFactory::~CPluginFactory() {
  // A failed exchange overwrites its first argument, hence the local copy. If another factory has
  // become current, the exchange fails and that one stays.
  CPluginFactory* self = this;
  gCurrentFactory.compare_exchange_strong(self, nullptr);
  if (hostContext_ != nullptr) hostContext_->release();
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IPluginFactory3>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IPluginFactory2>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IPluginFactory>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

bool CPluginFactory::RegisterClass(const PClassInfo2& info, CreateFunction create, void* context) {
  if (create == nullptr) return false;
  // createInstance takes the first entry that matches, so a second one with the same id could not
  // be reached.
  for (const ClassEntry& entry : classes_)
    if (IsSameUid(entry.info.cid, info.cid)) return false;
  // The context is kept as a plain pointer, so it must stay valid for as long as createInstance
  // may be called.
  classes_.push_back({info, create, context});
  return true;
}

// The result points into the vector, and a later RegisterClass may move the entries, so it should
// not be kept.
const CPluginFactory::ClassEntry* CPluginFactory::Entry(int32 index) const {
  if (index < 0 || index >= static_cast<int32>(classes_.size())) return nullptr;
  return &classes_[static_cast<size_t>(index)];
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  *info = factoryInfo_;
  return kResultOk;
}

int32 CPluginFactory::countClasses() { return static_cast<int32>(classes_.size()); }

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return kInvalidArgument;
  // Clearing the record first leaves no stale bytes of the host's buffer behind the copied texts.
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, entry->info.cid, sizeof info->cid);
  info->cardinality = entry->info.cardinality;
  CopyField8(info->category, entry->info.category);
  CopyField8(info->name, entry->info.name);
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return kInvalidArgument;
  const PClassInfo2& from = entry->info;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, from.cid, sizeof info->cid);
  info->cardinality = from.cardinality;
  CopyField8(info->category, from.category);
  WidenField(info->name, from.name);
  info->classFlags = from.classFlags;
  CopyField8(info->subCategories, from.subCategories);
  WidenField(info->vendor, from.vendor);
  WidenField(info->version, from.version);
  WidenField(info->sdkVersion, from.sdkVersion);
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return kInvalidArgument;
  for (const ClassEntry& entry : classes_) {
    if (!IsSameUid(entry.info.cid, cid)) continue;
    FUnknown* instance = entry.create(entry.context);
    if (instance == nullptr) return kInternalError;
    // On success the count goes from 1 to 2 here and back to 1 with the release, which is the
    // caller's reference. On refusal the same release drops the only reference, so the unused
    // instance goes away.
    const tresult result = instance->queryInterface(iid, obj);
    instance->release();
    // Covers an instance that wrote to *obj although it refused the interface.
    if (result != kResultOk) *obj = nullptr;
    return result;
  }
  return kNoInterface;
}

// Hosts may call this from several threads at once: the swap happens
// under the lock, so each context given is released exactly once. The
// release itself runs outside the lock (it may call back into the host).
tresult CPluginFactory::setHostContext(FUnknown* context) {
  // The new reference is taken before the old one is dropped, so setting the same context again
  // cannot let its count reach zero in between.
  if (context != nullptr) context->addRef();
  FUnknown* previous = nullptr;
  {
    ZLockRefGuard guard(hostContextLock_);
    previous = hostContext_;
    hostContext_ = context;
  }
  if (previous != nullptr) previous->release();
  return kResultOk;
}

// No reference is added for the caller, who must not release the result.
FUnknown* CPluginFactory::GetHostContext() const {
  ZLockRefGuard guard(hostContextLock_);
  return hostContext_;
}

// The acquire load pairs with the release store in SetCurrent: a thread that sees the pointer also
// sees the classes registered before it was published.
CPluginFactory* CPluginFactory::Current() { return gCurrentFactory.load(std::memory_order_acquire); }

void CPluginFactory::SetCurrent(CPluginFactory* factory) { gCurrentFactory.store(factory, std::memory_order_release); }

bool CPluginFactory::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "CPluginFactory") || (askBaseClass && FObject::IsTypeOf(name, true));
}

}  // namespace vst3
