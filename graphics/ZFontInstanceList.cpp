// The process-wide list of shared font instances, under the framework's
// font lock.
#include <atomic>
#include <cmath>

#include "core/ZLock.h"
#include "graphics/ZFontInstance.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// Sizes closer than this select the same instance.
constexpr double kInstanceSizeTolerance = 1e-4;

ZArray<ZFontInstance*> gFontInstances;
// Counts the engine's stops; instances and fonts of an earlier count are
// gone with the FreeType library that made them.
std::atomic<int64_t> gFontEngineEpoch{0};

ZLock& FontListLock() { return ZFrameworkGlobals::Instance().FontLock(); }

}  // namespace

ZFontInstance* ZFontFace::GetInstance(double height, double width) const {
  ZLockRefGuard guard(FontListLock());
  for (ZFontInstance* instance : gFontInstances) {
    if (instance->family.CompareNoCase(0, family, 0, ZString::kWhole) == 0 && instance->italic == italic &&
        instance->bold == bold && std::fabs(instance->Height() - height) < kInstanceSizeTolerance &&
        std::fabs(instance->Width() - width) < kInstanceSizeTolerance) {
      instance->AddReference();
      return instance;
    }
  }
  // Another size of the same file shares the bytes read for it: a style's
  // fonts are a few files at many sizes.
  const ZFontInstance* sibling = nullptr;
  for (const ZFontInstance* listed : gFontInstances)
    if (listed->HoldsFileBytes() && listed->path == path) {
      sibling = listed;
      break;
    }
  auto* instance = new ZFontInstance();
  try {
    if (sibling != nullptr) {
      instance->OpenFileBytesOf(*sibling);
    } else {
      instance->OpenFile(path);
    }
    // The file's own styles, then what this face asks for beyond them.
    instance->Synthesize(bold, italic);
    instance->SetSize(height, width);
  } catch (...) {
    delete instance;
    throw;
  }
  instance->refCount_.store(1, std::memory_order_release);
  instance->registered_ = true;
  gFontInstances.Add(instance);
  return instance;
}

void ZFontInstance::Release() {
  if (!registered_) {
    delete this;
    return;
  }
  ZLockRefGuard guard(FontListLock());
  if (refCount_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  for (int32_t i = 0; i < gFontInstances.Count(); ++i) {
    if (gFontInstances[i] == this) {
      gFontInstances.RemoveAt(i);
      break;
    }
  }
  delete this;
}

int32_t ZFontInstance::InstanceCount() {
  ZLockRefGuard guard(FontListLock());
  return gFontInstances.Count();
}

void ZFontInstance::DeleteAll() {
  ZLockRefGuard guard(FontListLock());
  for (ZFontInstance* instance : gFontInstances) delete instance;
  gFontInstances.Free();
  gFontEngineEpoch.fetch_add(1, std::memory_order_acq_rel);
}

int64_t ZFontInstance::EngineEpoch() { return gFontEngineEpoch.load(std::memory_order_acquire); }
