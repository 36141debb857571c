/*
 * Turns a bundle path into the path of its shared object, opens that object and holds its handle
 * and factory until it is unloaded. Load drops any module already held, and a failed Load leaves
 * none behind. Teardown runs opposite to loading: the factory goes first, then ModuleExit, then
 * the mapping, because the first two still run code inside the module.
 */
#include "tools/vst3host/ZVst3HostModule.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace zvst3host {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Architecture() {
  struct utsname name{};
  if (uname(&name) != 0) return "x86_64";
  return name.machine;
}

}  // namespace

// For a folder "/x/Foo.vst3/" on x86_64 this gives "/x/Foo.vst3/Contents/x86_64-linux/Foo.so".
// Trailing slashes go first, or the stem would be empty.
std::string ResolveModulePath(const std::string& path) {
  if (!IsDirectory(path)) return path;
  std::string bundle = path;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  std::string stem = bundle.substr(bundle.find_last_of('/') + 1);
  const std::string suffix = ".vst3";
  if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    stem.resize(stem.size() - suffix.size());
  return bundle + "/Contents/" + Architecture() + "-linux/" + stem + ".so";
}

ZVst3HostModule::~ZVst3HostModule() { Unload(); }

bool ZVst3HostModule::Load(const std::string& path, std::string& error) {
  Unload();
  libraryPath_ = ResolveModulePath(path);
  handle_ = dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* reason = dlerror();
    error = "cannot open " + libraryPath_ + ": " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  using Entry = bool (*)(void*);
  using GetFactory = vst3::IPluginFactory* (*)();
  auto entry = reinterpret_cast<Entry>(Symbol("ModuleEntry"));
  auto getFactory = reinterpret_cast<GetFactory>(Symbol("GetPluginFactory"));
  // ModuleExit is looked up before ModuleEntry runs, so a module that could not be shut down is
  // never started.
  if (entry == nullptr || getFactory == nullptr || Symbol("ModuleExit") == nullptr) {
    error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  if (!entry(handle_)) {
    error = "ModuleEntry refused";
    dlclose(handle_);
    handle_ = nullptr;
    return false;
  }
  factory_ = getFactory();
  if (factory_ == nullptr) {
    error = "GetPluginFactory gave no factory";
    // ModuleEntry has succeeded by now, so the full Unload is needed to pair it with ModuleExit.
    Unload();
    return false;
  }
  return true;
}

void ZVst3HostModule::Unload(bool unmap) {
  if (handle_ == nullptr) return;
  if (factory_ != nullptr) {
    factoryCountAfterRelease_ = factory_->release();
    factory_ = nullptr;
  }
  using Exit = bool (*)();
  auto exit = reinterpret_cast<Exit>(Symbol("ModuleExit"));
  moduleExitResult_ = exit != nullptr && exit();
  if (unmap) dlclose(handle_);
  // Cleared even when the module stays mapped, so a later Unload or the destructor does nothing.
  handle_ = nullptr;
}

void* ZVst3HostModule::Symbol(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace zvst3host
