// The plug-in factory: the module's class list with its information
// records, and creation of a class by its identifier.
//
//   RegisterClass       adds a class with its create function and the
//                       context handed to it; refuses (false) a class id
//                       already registered or a null create function
//   getFactoryInfo      the record given at construction
//   countClasses, getClassInfo, getClassInfo2, getClassInfoUnicode
//                       by index; the wide record converts the 8-bit name,
//                       vendor and versions (UTF-8) to UTF-16;
//                       kInvalidArgument for a null record or a bad index
//   createInstance      creates the class, asks it for iid and drops the
//                       creation reference, so the caller owns the one
//                       reference returned; an unknown class id or a
//                       refused interface answers kNoInterface, a create
//                       function that gives null kInternalError; *obj is
//                       null on every failure
//   setHostContext      keeps the host's context (counted; null lets it
//                       go), safe from several threads at once;
//                       GetHostContext borrows it
//   Current, SetCurrent the process-wide factory that the exported entry
//                       hands out; a factory that is destroyed while
//                       current clears it, so no dangling factory is handed
//                       out after the host released the last reference
//
// Lookup: IPluginFactory3, IPluginFactory2, IPluginFactory, then FObject's.
#pragma once

#include <vector>

#include "core/ZLock.h"
#include "hosts/vst3/FObject.h"
#include "hosts/vst3/Vst3PluginBase.h"

namespace vst3 {

class CPluginFactory : public FObject, public IPluginFactory3 {
 public:
  using CreateFunction = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  ~CPluginFactory() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  bool RegisterClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32 countClasses() override;
  tresult getClassInfo(int32 index, PClassInfo* info) override;
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32 index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

  FUnknown* GetHostContext() const;

  static CPluginFactory* Current();
  static void SetCurrent(CPluginFactory* factory);

  const char* ClassName() const override { return "CPluginFactory"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 private:
  struct ClassEntry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };

  const ClassEntry* Entry(int32 index) const;

  PFactoryInfo factoryInfo_;
  std::vector<ClassEntry> classes_;
  mutable ZCriticalSection hostContextLock_;
  FUnknown* hostContext_ = nullptr;
};

}  // namespace vst3
