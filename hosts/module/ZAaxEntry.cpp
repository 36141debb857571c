// The AAX entry points of a plug-in module: the host interface's ACF
// entries (our own layer's form, hosts/aax/AaxEntry.h) and the framework's
// creation, information and processing routines.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "hosts/ZExport.h"
#include "hosts/aax/ZAaxGUI.h"
#include "hosts/ZPluginModule.h"
#include "hosts/aax/AaxEntry.h"
#include "hosts/aax/ZAaxCreation.h"
#include "hosts/aax/ZAaxDescription.h"
#include "hosts/aax/ZAaxTexts.h"
#include "system/ZModuleRegistry.h"

// Declared ahead because the helpers below call these functions or take their addresses before the
// definitions appear.
ZEXPORT ZAudioPluginAAXAdapter* ZAAXDispatchCreateInstance(const char* name, const char* text);
ZEXPORT aax::EffectGUI* ZAAXDispatchCreateGUI(const char* name);
ZEXPORT void ZAAXDispatchGetPluginInformation(const char* name, const char* text, ZAAXPluginInformation* record);
ZEXPORT void ZAAXProcessCallback(const aax::ContextRecord* first, const aax::ContextRecord* last);

namespace {

// Upper bound on the scan of a name; ZAaxWiden stops earlier at the first zero byte.
constexpr std::size_t kEntryTextBytes = 1024;

// Builds a new record on each call by letting the module's ZDescribePluginModule fill it, so
// callers share no state.
ZPluginModuleInfo AaxModuleInfo() {
  ZPluginModuleInfo info;
  ZDescribePluginModule(info);
  return info;
}

// The temporary record lives until the full expression ends, so its name stays valid throughout
// the dispatch call.
aax::EffectParameters* ZAAXCreateEffectParameters() { return ZAAXDispatchCreateInstance(AaxModuleInfo().name, ""); }

aax::EffectGUI* ZAAXCreateEffectGUI() { return ZAAXDispatchCreateGUI(AaxModuleInfo().name); }

void Information(ZAAXPluginInformation& record) {
  ZAAXDispatchGetPluginInformation(AaxModuleInfo().name, "", &record);
}

// Gathers the module's identity and the routines the effect description needs. The two creators
// are the same functions that ACFGetClassFactory hands out, so both ways lead to the same kind of
// object.
ZAAXEffectDefinition Definition() {
  const ZPluginModuleInfo info = AaxModuleInfo();
  ZAAXEffectDefinition d;
  d.name = info.name;
  d.manufacturer = info.vendor;
  d.packageVersion = static_cast<uint32_t>(info.vendorVersion);
  d.manufacturerId = info.aaxManufacturerId;
  d.productId = info.aaxProductId;
  d.pluginIdBase = info.aaxPluginIdBase;
  d.secondIdBase = info.aaxSecondIdBase;
  d.createEffect = &ZAAXCreateEffectParameters;
  d.createGUI = &ZAAXCreateEffectGUI;
  d.process = &ZAAXProcessCallback;
  d.information = &Information;
  return d;
}

}  // namespace

ZAudioPluginAAXAdapter* ZAAXDispatchCreateInstance(const char* name, const char* text) {
  return ZAaxCreateInstance(name, text, &CreateCustomPlugin);
}

// The module made ready, then the editor object the host owns from here
// (hosts/aax/ZAaxGUI.h).
aax::EffectGUI* ZAAXDispatchCreateGUI(const char* name) {
  try {
    // The module is acquired before the object exists; if this throws, no GUI is made and the host
    // gets null.
    ZModuleAcquire(ZAaxWiden(name, kEntryTextBytes));
    return new ZAAXGUI;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAAXGUI::Create");
  }
  return nullptr;
}

void ZAAXDispatchGetPluginInformation(const char* name, const char* text, ZAAXPluginInformation* record) {
  // The record is passed on by reference, so null has to be turned away first.
  if (record == nullptr) return;
  ZAaxGetPluginInformation(name, text, *record, &CreateCustomPlugin);
}

// Passes the range of context records on unchanged; the adapter class finds the instances itself,
// as this is a plain function without one.
void ZAAXProcessCallback(const aax::ContextRecord* first, const aax::ContextRecord* last) {
  ZAudioPluginAAXAdapter::ProcessRecords(first, last);
}

ZEXPORT aax::Result ACFRegisterPlugin(aax::ICollection* collection) {
  return ZAAXDescribeEffects(collection, Definition());
}

ZEXPORT aax::Result ACFRegisterComponent(uint32_t index) {
  // The module has a single component, at index 0; any other index answers kErrorNoObject.
  return index == 0 ? aax::kResultOk : aax::kErrorNoObject;
}

ZEXPORT aax::Result ACFGetClassFactory(int32_t procId, aax::ProcPtr* procedure) {
  if (procedure == nullptr) return aax::kErrorNoObject;
  *procedure = nullptr;
  // The result was cleared above, so an id that matches neither test leaves null and answers
  // kErrorNoObject.
  if (procId == aax::kProcEffectParameters) *procedure = aax::AsProcPtr(&ZAAXCreateEffectParameters);
  if (procId == aax::kProcEffectGUI) *procedure = aax::AsProcPtr(&ZAAXCreateEffectGUI);
  return *procedure != nullptr ? aax::kResultOk : aax::kErrorNoObject;
}

// While an adapter instance is still counted the answer is 1, not kResultOk; unloading then would
// remove code that instance still needs.
ZEXPORT aax::Result ACFCanUnloadNow() { return ZAudioPluginAAXAdapter::LiveInstances() == 0 ? aax::kResultOk : 1; }

// Nothing is prepared here; the GUI creator acquires the module when it is called.
ZEXPORT aax::Result ACFStartup() { return aax::kResultOk; }

ZEXPORT aax::Result ACFShutdown() { return aax::kResultOk; }

ZEXPORT aax::Result ACFGetSDKVersion(uint64_t* version) {
  // The version goes out through the pointer, the return value being only the status.
  if (version == nullptr) return aax::kErrorNoObject;
  *version = aax::kLayerVersion;
  return aax::kResultOk;
}
