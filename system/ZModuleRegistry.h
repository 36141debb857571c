// The module registry: one module object per product name (ASCII letter
// case ignored), shared by every plug-in instance of the process and
// reference counted.
//
// Calling order of a host entry:
//   ZModuleCreationHold(product name) get or create and a reference held
//                                    while the instance is built
//   ... build the plug-in ...
//   ZModuleIncRef(module)            the instance's own reference, taken
//                                    while the hold keeps the module
//   ... much later ...
//   ZModuleDecRef(module)            the last one deletes the module; when
//                                    the registry becomes empty the shared
//                                    framework state is released
//
// One lock, the registry lock of ZFrameworkGlobals, covers every look-up,
// the creation and initialisation of a module, its removal and the release
// of the shared state. A reference is taken under it too, so a module
// found by name can never be one whose count is dropping to zero on
// another thread: a last release decides under the same lock, after the
// count it sees is final. Plain ZModuleIncRef is for a caller that already
// holds a reference.
//
// At unload the registry is destroyed before the framework state, the
// scratch buffer pool and the codec tables that a module's destructor
// uses; it deletes every module still registered.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZModule;

// Makes the product's module for a name: allocates it, runs its
// constructors and sets its name (ZModule::SetName) to the name given;
// exceptions of the constructors pass on, with the object freed. The
// product registers its creator while it loads.
using ZModuleObjectCreator = ZModule* (*)(const ZString& name);

class ZModuleRegistry {
 public:
  ZModuleRegistry() = delete;

  // Null restores the default creator, which makes a plain ZModule.
  static void SetModuleCreator(ZModuleObjectCreator creator);
  // The module of that name, or null; takes the registry lock. The module
  // stays alive only while someone holds a reference to it.
  static ZModule* FindByName(const ZString& name);
  // Modules registered now.
  static int32_t Count();
};

// ZModuleGetOrCreate with the result dropped; exceptions pass on.
void ZModuleAcquire(const ZString& name);
// The module of that name; created, registered and initialised when there
// is none. Raises what the creator raises ("WinSock could not be
// initialized.", code 512), with nothing registered; "Could not acquire
// lock." when the registry lock fails.
ZModule* ZModuleGetOrCreate(const ZString& name);
// ZModuleGetOrCreate and one reference taken, both under the registry lock.
ZModule* ZModuleAcquireReference(const ZString& name);
// One reference held while a host entry builds an instance: taken in the
// same locked step that finds or creates the module, so a last release on
// another thread cannot delete the module before the instance takes its
// own reference. Its end drops the reference under the registry lock and
// deletes nothing: a module whose count falls to 0 there (the creation
// failed) stays registered for the next instance, as after ZModuleAcquire.
// Raises what ZModuleGetOrCreate raises.
class ZModuleCreationHold {
 public:
  explicit ZModuleCreationHold(const ZString& name);
  ~ZModuleCreationHold();
  ZModuleCreationHold(const ZModuleCreationHold&) = delete;
  ZModuleCreationHold& operator=(const ZModuleCreationHold&) = delete;
  ZModule* Module() const { return module_; }

 private:
  ZModule* module_;
};

// Adds one reference (atomic); the caller already holds one.
void ZModuleIncRef(ZModule* module);
// Drops one reference. The last one removes and deletes the module, and
// releases the framework's shared state when no module is left. Never
// raises: a ZException is swallowed, anything else reported as
// "SYSTEM EXCEPTION!" with "ZModuleDecRef". Null is ignored.
void ZModuleDecRef(ZModule* module);
