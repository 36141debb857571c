// A VST3 module loaded as a Linux host loads it: the shared object found in
// a bundle (NAME.vst3/Contents/<processor>-linux/NAME.so) or given
// directly, opened with dlopen, ModuleEntry called with the handle, the
// factory taken from GetPluginFactory.
//
//   ResolveModulePath  the .so of a bundle folder; any other path as given
//   Load               false with a reason when the file does not open,
//                      lacks an entry point, or ModuleEntry or
//                      GetPluginFactory refuse
//   Factory            the factory (the module holds one reference)
//   Symbol             any exported function, null when absent
//   Unload(unmap)      releases the factory (its count after the release is
//                      kept in FactoryCountAfterRelease), ModuleExit, and
//                      dlclose unless unmap is false: a module left mapped
//                      keeps its load-time objects reachable and its code
//                      symbolised for a leak checker that reports at exit.
//                      The destructor unloads and unmaps
#pragma once

#include <string>

#include "hosts/vst3/Vst3PluginBase.h"

namespace zvst3host {

std::string ResolveModulePath(const std::string& path);

class ZVst3HostModule {
 public:
  ZVst3HostModule() = default;
  ~ZVst3HostModule();
  ZVst3HostModule(const ZVst3HostModule&) = delete;
  ZVst3HostModule& operator=(const ZVst3HostModule&) = delete;

  bool Load(const std::string& path, std::string& error);
  void Unload(bool unmap = true);

  vst3::IPluginFactory* Factory() const { return factory_; }
  void* Symbol(const char* name) const;
  const std::string& LibraryPath() const { return libraryPath_; }
  bool IsLoaded() const { return handle_ != nullptr; }
  int64_t FactoryCountAfterRelease() const { return factoryCountAfterRelease_; }
  bool ModuleExitResult() const { return moduleExitResult_; }

 private:
  void* handle_ = nullptr;
  vst3::IPluginFactory* factory_ = nullptr;
  std::string libraryPath_;
  int64_t factoryCountAfterRelease_ = -1;
  bool moduleExitResult_ = false;
};

}  // namespace zvst3host
