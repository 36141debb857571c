// The module object: one per product name for all plug-in instances of the
// process, alive while any of them holds a reference (system/
// ZModuleRegistry.h). Its constructor starts what lives as long as the
// product is in use: the framework's once-per-load state, the denormal
// modes of the creating thread and the library sub-systems (the socket and
// component libraries, which have nothing to start here, and the font
// engine); Initialize learns where the library lies, names its data folder
// and loads the module resource file when the library has no built-in
// resource library.
//
// Construction and destruction run under the registry lock (the registry
// creates and deletes modules); the data-path operations may run on any
// thread but the audio thread (they touch the file system). The name is
// set again by every plug-in instance that defines its parameters, on
// whatever thread the host creates it, so it has a lock of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"
#include "system/ZConsoleStream.h"
#include "system/ZFile.h"

class ZModule : public ZEventReceiver {
 public:
  // Raises "WinSock could not be initialized." (code 512) when the socket
  // library does not start; failures of the component library or the font
  // engine are swallowed.
  ZModule();
  // Stops the font engine (the matching stop of its first start shuts it
  // down), frees the scratch buffers and the codec caches, and detaches
  // the module from every event.
  ~ZModule() override;

  // Stores a copy of the name, the registry key, under the name's lock.
  virtual void SetName(const ZString& name);
  // Module path, data-folder name, module resource file; a product's
  // override calls this one at its end. Never raises: a ZException ends it
  // silently, anything else is reported as "SYSTEM EXCEPTION!" with
  // "ZModule::Initialize".
  virtual void Initialize();
  // False in every module class of the framework; nothing reads it yet.
  virtual bool QueryFlag() const { return false; }

  // --- data folders and files (system/ZModuleDataPaths.cpp). Never raise
  //     for folders that cannot be created or files that cannot be copied:
  //     they return the path they computed.

  // The named sub-folder of the per-user data root, created when missing;
  // with fallBack, the machine-wide one (created there) when the per-user
  // one is missing, and no per-user folder is made.
  static ZString GetDataPath_User(const ZString& name, bool fallBack);
  // The named sub-folder of the machine-wide data root, created when
  // missing (a user without write access still gets the path).
  static ZString GetDataPath_Global(const ZString& name);
  // The file in this module's own per-user sub-folder (created); when the
  // file is missing it is copied, a folder with everything in it, from the
  // module's machine-wide sub-folder (ZFileCopyRecursive: regular files
  // only, none over maxSeedBytes, the bound its reader keeps to). An
  // existing file is never replaced.
  ZString GetDataPath_File_User(const ZString& fileName, int64_t maxSeedBytes = ZFile::kMaxCopyBytes) const;
  // The same directly in the per-user root, seeded from the machine-wide
  // root.
  static ZString GetDataPath_File_UserRoot(const ZString& fileName, int64_t maxSeedBytes = ZFile::kMaxCopyBytes);

  // --- fields

  // A copy taken under the name's lock: another instance may be setting it.
  ZString Name() const;
  // The library's path in normal form; empty until Initialize.
  const ZString& ModulePath() const { return modulePath_; }
  // The module's sub-folder name in the data folders: the library's file
  // name without extension, unless set before Initialize.
  const ZString& DataFolderName() const { return dataFolderName_; }
  void SetDataFolderName(const ZString& name) { dataFolderName_ = name; }
  // The system id of the thread that constructed the module.
  uint64_t CreatingThread() const { return creatingThread_; }
  ZStringArray& Texts() { return texts_; }
  ZConsoleStream& Console() { return console_; }
  const ZString& DocumentationName() const { return documentationName_; }

  // The reference count, changed only through ZModuleIncRef and
  // ZModuleDecRef.
  int32_t ReferenceCount() const { return referenceCount_.load(std::memory_order_acquire); }

  // --- the font engine lives in a later library, which registers its start
  //     and stop here while it loads. A module stops the engine only if it
  //     started it.
  using EngineHook = void (*)();
  static void SetFontEngineHooks(EngineHook start, EngineHook stop);

 private:
  friend void ZModuleIncRef(ZModule* module);
  friend void ZModuleDecRef(ZModule* module);
  friend ZModule* ZModuleAcquireReference(const ZString& name);
  friend class ZModuleCreationHold;

  void StartLibrarySubSystems();

  std::atomic<int32_t> referenceCount_{0};
  mutable std::mutex nameLock_;
  ZString name_;
  ZString modulePath_;
  ZString dataFolderName_;
  uint64_t creatingThread_ = 0;
  ZStringArray texts_;
  ZConsoleStream console_;
  ZString documentationName_;
  EngineHook fontEngineStop_ = nullptr;
};
