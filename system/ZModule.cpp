#include "system/ZModule.h"

#include <unistd.h>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "platform/ZCpuFeatures.h"
#include "platform/ZDenormals.h"
#include "system/ZFile.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZModuleRegistry.h"
#include "system/ZResourceStore.h"
#include "system/ZScratchBufferPool.h"

namespace {

// The socket and component libraries need no start on this system; the
// calls stay so that the module's order of starting and stopping reads as
// it runs where they do exist.
constexpr uint16_t kSocketVersion = 0x0202;
int StartSocketLibrary(uint16_t /*version*/) { return 0; }
void StopSocketLibrary() {}
void StartComponentLibrary() {}
void StopComponentLibrary() {}

// Registered by the font engine's library while it loads; plain function
// pointers, so they are valid before any initialiser runs.
constinit std::atomic<ZModule::EngineHook> gFontEngineStart{nullptr};
constinit std::atomic<ZModule::EngineHook> gFontEngineStop{nullptr};

}  // namespace

ZModule::ZModule() {
  // The kernels pick their build for this processor once.
  ZCpuFeatures::Current();
  if (StartSocketLibrary(kSocketVersion) != 0)
    throw ZException(ZString("WinSock could not be initialized."), kErrorServiceStart);
  documentationName_ = "Doc";
  ZFrameworkGlobals::Instance().InitializeOnce();
  creatingThread_ = static_cast<uint64_t>(gettid());
  // The processing entry sets the modes again for each call on its own
  // thread; this covers work done on the creating thread.
  ZDenormals::EnableFlushing();
  StartLibrarySubSystems();
}

void ZModule::StartLibrarySubSystems() {
  try {
    StartComponentLibrary();
    const EngineHook start = gFontEngineStart.load(std::memory_order_acquire);
    const EngineHook stop = gFontEngineStop.load(std::memory_order_acquire);
    if (start) {
      start();
      fontEngineStop_ = stop;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("InitZLibrarySubSystems");
  }
}

ZModule::~ZModule() {
  StopSocketLibrary();
  if (fontEngineStop_) fontEngineStop_();
  ZScratchBufferPool::FreeAll();
  // Other modules may still encode with the code pages; the release of the
  // shared state clears the caches once the last module has gone.
  if (ZModuleRegistry::Count() == 0) ZCodec::ReleaseCaches();
  StopComponentLibrary();
}

void ZModule::SetName(const ZString& name) {
  std::lock_guard<std::mutex> guard(nameLock_);
  name_ = name;
}

ZString ZModule::Name() const {
  std::lock_guard<std::mutex> guard(nameLock_);
  return name_;
}

void ZModule::Initialize() {
  try {
    const ZString fileName = ZFrameworkGlobals::GetModuleFileName(ZFrameworkGlobals::InstanceHandle());
    if (fileName.IsEmpty()) return;
    modulePath_ = ZFile::NormalizePath(fileName);
    if (dataFolderName_.IsEmpty()) dataFolderName_ = ZFile::ExtractFileTitle(modulePath_);

    // A built-in resource library, attached by the framework's set-up,
    // makes the file beside the library irrelevant.
    ZResourceStore* resources = ZFrameworkGlobals::Instance().ResourceStore();
    if (!resources || resources->HasDefinition()) return;
    const ZString resourceFile = ZFile::ChangeExtension(modulePath_, ZString("zrf"));
    if (ZFile::FileExists(resourceFile)) resources->LoadFromFile(resourceFile);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZModule::Initialize");
  }
}

void ZModule::SetFontEngineHooks(EngineHook start, EngineHook stop) {
  gFontEngineStop.store(stop, std::memory_order_release);
  gFontEngineStart.store(start, std::memory_order_release);
}
