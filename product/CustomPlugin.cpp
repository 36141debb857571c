/*
 * Builds the product from its embedded descriptor and hooks it into the stages of the base
 * classes. The constructor parses the descriptor into document_, which the later stages read for
 * counts, switches and visibility. Each stage override runs the base's version first and then adds
 * or replaces settings. Store instead hands the whole state to the product's own code.
 */
#include "product/CustomPlugin.h"

#include "core/ZException.h"
#include "core/ZString.h"
#include "params/multi/ZMultiParameter.h"
#include "presets/ZProductPresetSetup.h"
#include "product/ZEmbeddedDocument.h"
#include "product/ZProductDescriptor.h"
#include "product/ZProductState.h"
#include "product/ZProductSubObjects.h"
#include "system/ZBlockStream.h"
#include "system/ZModule.h"

namespace {

ZPluginCreationRecord RecordOf(const ZPluginDescription& description) {
  return ZPluginCreationRecord{description.Module(), description.Name(), description.Text()};
}

// The cast is unchecked: the caller keeps i inside the list, whose elements must be
// ZMultiParameter objects.
ZMultiParameter& MultiParameterAt(ZAudioPlugin& plugin, size_t i) {
  return static_cast<ZMultiParameter&>(*plugin.MultiParameterList[i]);
}

}  // namespace

CustomPlugin::CustomPlugin(const ZPluginDescription& description) : ZKIT1Plugin(RecordOf(description)) {
  Description() = description;
  InstallProductSubObjects();
  SetIdentity(ZString("Solmerion"), ZString());
  document_ = std::make_unique<ZDataDocument>();
  document_->SyncABToggles();
  const ZEmbeddedDocument embedded = ProductDescriptorDocument();
  ZBlockStream stream;
  stream.Attach(embedded.Data, embedded.Size);
  // Must come before the automation options are read, since they are taken from the parsed
  // document.
  document_->LoadFromStream(stream);
  ReadAutomationOptions(Description().automation, *document_);
  views_ = std::make_unique<ZEditorViews>();
  // EditorViews only points at the object; views_ owns it.
  EditorViews = views_.get();
}

CustomPlugin::~CustomPlugin() {
  // The editor's controls know the plug-in as a CustomPlugin (the preset
  // fields close the preset folder window as they go): they go while it
  // still is one, not with the base's members.
  ClosePresetFolderWindow();
  DestroyPluginWindow();
}

// Runs before CreateSubObjects, which works on the list of multiparameters whose count is set
// here.
void CustomPlugin::DefineParameters() {
  ZKITHost::DefineParameters();
  MinChannels = 1;
  MaxChannels = 2;
  MultiParametersOnlyForHost = true;
  if (Module() != nullptr) Module()->SetName(ClassId);
  const ZDataDocument& root = *document_;
  MultiParameterCount = ReadDescriptorInt(root, "multi", 0);
  ModulatorCount = ReadDescriptorInt(root, "mod", 0);
  MIDIControllerCount = ReadDescriptorInt(root, "midi", 0);
  ResetOnPreset = ReadDescriptorInt(root, "resetonpreset", 0) != 0;
  // The output bus count is passed back as it stands; only the input side depends on "sidechain".
  SetBusCounts(ReadDescriptorInt(root, "sidechain", 0) != 0 ? 2 : 1, OutputBuses());
  EditorResizable = SetupProductPresets(*document_);
  const int32_t smart = ReadDescriptorInt(root, "smartinterpolation", 32);
  Description().smartInterpolationSize = smart;
  Description().smartInterpolationSecondSize = smart;
}

void CustomPlugin::CreateSubObjects() {
  ZKITHost::CreateSubObjects();
  ZDataNode* ignore = document_->FindSubItem(ZString("ignoremultiparameters"));
  // Without the item the storable flags stay as the base left them.
  if (ignore == nullptr) return;
  // All are switched on first, so that afterwards exactly the listed ones are off.
  for (size_t i = 0; i < MultiParameterList.size(); ++i) MultiParameterAt(*this, i).Storable = true;
  ZIntegerList numbers;
  ignore->Value().GetString().SplitToIntegers(u',', numbers, 0);
  const auto count = static_cast<int32_t>(MultiParameterList.size());
  for (int32_t k = 0; k < numbers.Count(); ++k) {
    const int32_t n = numbers[k];
    // Numbers start at 1: with 8 multiparameters, 8 addresses index 7, while 0 and 9 raise.
    if (n < 1 || n > count) throw ZException(ZString("Incorrect ignore multiparameters settings."));
    ZMultiParameter& macro = MultiParameterAt(*this, static_cast<size_t>(n - 1));
    macro.Storable = false;
    macro.StorableInPresets = false;
  }
}

// The loop comes after the base's selection and so overrides it for the value parameters. With
// "publicmulti" 4, indices 0 to 3 are shown and 4 onwards are hidden; an entry without a value
// parameter is passed over.
void CustomPlugin::ApplyHostVisibility() {
  ZKIT1Plugin::ApplyHostVisibility();
  const int32_t publicMulti = GetPublicMultiAttribute(*document_);
  for (size_t i = 0; i < MultiParameterList.size(); ++i)
    if (ZParameter* value = MultiParameterList[i]->ValueParameter())
      value->ChangeHostFlag(ZParameterBase::kHostVisible, static_cast<int32_t>(i) < publicMulti);
}

void CustomPlugin::Initialize() {
  ZKIT1Plugin::Initialize();
  // The graph is loaded into the plug-in once the base's initialisation has finished.
  LoadProductGraph(*this);
}

// A ZException raised while reading leaves here with the code kErrorReadWrite, whatever code it
// started with.
void CustomPlugin::Store(const ZStoreContext& context) {
  try {
    StoreProductState(*this, context);
  } catch (const ZException& e) {
    // The plug-in's store keeps a read going past a damaged section; the
    // product's state is one piece, so a damaged part refuses all of it.
    if (context.IsSaving() || e.Code() == kErrorReadWrite) throw;
    // Rebuilt with the same texts, so only the code changes. Errors while saving, and those
    // already carrying this code, are passed on untouched above.
    throw ZException(e.FirstText(), e.Message(), kErrorReadWrite);
  }
}
