// The state that every plug-in instance of the process shares, its
// once-per-load set-up when the first module is created and its release
// when the last module goes.
//
// Life of the state:
//   loaded      the object is built while the library loads (no thread is
//               started, no file read, no service started); the global
//               lock is inert
//   set up      InitializeOnce, from the first module's constructor: the
//               built-in resource library is attached without copying, the
//               built-in named texts are entered, the second worker pool
//               gets the highest priority, the global lock becomes
//               active, and the tick service and the framework tick start
//               (system/ZTickService.h, system/ZFrameworkTick.h)
//   released    ReleaseShared, when the registry becomes empty: the tick
//               stops and its thread is joined, the global lock is inert
//               again, the worker pools' threads are
//               stopped, the resource library is emptied (a built-in block
//               is never freed) and the code-page and named-text tables
//               are cleared. A later module sets everything up again.
//   unloaded    the module registry goes first (deleting the modules still
//               registered), then this state, which releases once more;
//               the scratch buffer pool, the codec tables and the worker
//               pools outlive both.
//
// Locks: InitializeOnce and ReleaseShared run under the registry lock only
// (the module registry calls them); the initialised flag is written only
// there. The other locks here belong to the layers that take them.
#pragma once

#include <cstdint>

#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "core/ZStringMap.h"

class ZResourceStore;

// One built-in named text; a list of them ends with a null name.
struct ZNamedTextPair {
  const char* name;
  const char* text;
};

class ZFrameworkGlobals {
 public:
  static constexpr int32_t kProcessAttach = 1;

  // The process's one state, built while the library loads.
  static ZFrameworkGlobals& Instance();

  // --- load time (before the first module)

  // The library's entry: on process attach stores the instance handle (an
  // address inside the library whose path the module reports). True for
  // every reason; never fails the load.
  static bool DllEntry(const void* instance, int32_t reason, void* reserved);
  // The stored instance handle; null until DllEntry stored one.
  static const void* InstanceHandle();
  // The full path of the loaded file (library or program) that holds the
  // address, as the system gives it; for a null address the file holding
  // this framework code. The program itself is named by its real path, not
  // by how it was started. Empty when the system does not know.
  static ZString GetModuleFileName(const void* address);

  // The resource block embedded in the product, set by the product's own
  // initialiser. Borrowed for the life of the process, never freed.
  static void SetBuiltInResources(const void* data, int32_t size);
  // The product's named texts, ended by a pair with a null name; null for
  // none (this product supplies none). Borrowed like the block.
  static void SetBuiltInNamedTexts(const ZNamedTextPair* pairs);
  // The framework's resource library (the settings library registers it);
  // null unregisters. Its owner unregisters it before destroying it.
  static void SetResourceStore(ZResourceStore* store);

  // --- set-up and release (under the registry lock)

  // Does nothing while the state is set up. Errors of the built-in
  // resource block (a short or malformed block) pass on; the state then
  // stays not set up.
  void InitializeOnce();
  // Safe to call again: the second call finds nothing left to release.
  void ReleaseShared();
  bool IsInitialized() const { return initialized_; }

  // --- shared contents

  // A copy of the named text, ASCII letter case ignored; empty when there
  // is none. Never fails.
  ZString GetNamedText(const ZString& name) const;
  // The registered resource library, or null.
  ZResourceStore* ResourceStore() const;

  // Guards the module registry; also held across module creation,
  // initialisation, removal and ReleaseShared.
  ZCriticalSection& RegistryLock() { return registryLock_; }
  // Taken by the font engine around its font list.
  ZCriticalSection& FontLock() { return fontLock_; }
  // The framework's user-interface lock: held by every tick
  // (system/ZTickService.h), by every host adapter entry point on the
  // host's user-interface thread, and later by the window layer's message
  // handling. Never taken on the audio thread.
  ZCriticalSection& WindowLock() { return windowLock_; }
  // The watched thread's waits for that lock alone (core/ZLockWaits.h).
  ZLockWaits& WindowLockWaits() { return windowLockWaits_; }
  // Taken by the window system around its GUI singleton.
  ZCriticalSection& GuiModuleLock() { return guiModuleLock_; }

  // --- the GUI's element type registry (gui/controls/ZTypeRegistry.h)

  // Opaque here: this library cannot see the GUI's types, so the GUI hands
  // over the registry with the function that deletes it. Owned: deleted
  // when this state goes (the registry outlives every set-up and release,
  // as its tables never change). Null until the GUI first asks for it.
  // User-interface thread only.
  void* TypeRegistry() const { return typeRegistry_; }
  // Replaces the registry (the previous one is deleted with its deleter).
  void SetTypeRegistry(void* registry, void (*deleter)(void*));

  ZFrameworkGlobals(const ZFrameworkGlobals&) = delete;
  ZFrameworkGlobals& operator=(const ZFrameworkGlobals&) = delete;

 private:
  ZFrameworkGlobals();
  ~ZFrameworkGlobals();

  void AttachBuiltInResources();
  void AddBuiltInNamedTexts();

  ZCriticalSection registryLock_;
  ZCriticalSection fontLock_;
  ZLockWaits windowLockWaits_;
  ZCriticalSection windowLock_{&windowLockWaits_};
  ZCriticalSection guiModuleLock_;
  ZStringHashMap namedTexts_;
  bool initialized_ = false;
  void* typeRegistry_ = nullptr;
  void (*typeRegistryDeleter_)(void*) = nullptr;
};
