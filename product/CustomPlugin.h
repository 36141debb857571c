// The product: a 6-lane ZKIT1Plugin configured by its embedded descriptor.
//
// The constructor names it "Solmerion" (every identity slot), parses the
// descriptor into its document and reads the automation options; a
// damaged descriptor raises the parser's ZException. The rest happens in
// the initialisation the adapter triggers:
//
//   DefineParameters   (the product's parameter definition) the modular
//                      host's, then mono or stereo buses, only
//                      multiparameters for the host, the module's product
//                      name, the counts "multi", "mod" and "midi", the
//                      reset-on-preset switch, one input bus (two with
//                      "sidechain"), the preset set-up and both
//                      smart-interpolation sizes ("smartinterpolation",
//                      default 32)
//   CreateSubObjects   (the second parameter stage) the input names and
//                      the multiparameters, then "ignoremultiparameters":
//                      every multiparameter storable, the listed 1-based
//                      ones neither storable nor in presets; a number out
//                      of range raises "Incorrect ignore multiparameters
//                      settings."
//   ApplyHostVisibility  the base's selection, then multiparameter i shown
//                      to the host while i < "publicmulti"
//   HiddenMacroValuesRead  false: nothing but the editor reads a hidden
//                      macro control's value
//
// The editor: PrepareEditor (below) starts the module's GUI with the
// descriptor's colours; the window itself is the editor library's
// (gui/editor), installed by the module through the editor window maker.
//
// The preset list, the A/B slots and the preset files: what the editor's
// preset controls call ("a", "b", "copyab", "random", "presetprev",
// "presetnext", the settings files). All run on the user-interface thread
// and raise ZException, leaving the plug-in as it was, on bad input.
//
//   GetCurrentPresetName  the active slot's current name of a preset ID,
//                       writable; "Unknown preset ID.", or "Internal preset
//                       system failure." without such an element
//   PresetMacros        the macro indices of a preset ID: its list, or
//                       every public macro control for the empty ID
//   ApplyOversampling   the factor 2^choice; with the report, the set-up
//                       runs and the host hears the new latency
//   RandomizePresetMacros  one undo snapshot, then each randomizable macro
//                       control of the ID a new random value (small: within
//                       0.1 of the old one, inside 0..1)
//   ToggleABSlot        the "a" and "b" buttons: capture (each macro
//                       control's newest value, a host value still on its
//                       way included), switch to the other slot, the
//                       toggles, recall with announce
//   CopyABSlot          the active slot's values (captured so), folders
//                       and names into the other slot; no macro value
//                       changes
//
// Preset files (product/CustomPluginPresetFiles.cpp): one XML ".preset"
// document per preset, in the user's documents under the company and
// product folders, "@" + ID for the further preset IDs; folder and name
// texts are checked (presets/ZPresetPaths.h) before any file is touched.
//
//   GetPresetFolder     the ID's folder, the user's (seeded once from the
//                       machine-wide copy, a failure shown, not raised) or
//                       the machine-wide one
//   GetPresetFilePath   the checked file of a folder and name of the ID
//   SavePresetToNode    the ID's macros, the module items and, for the
//                       empty ID, the "Presets" references into a document
//   LoadPresetFromNode  a document into the plug-in: undo snapshot, module
//                       items, macros (into the active slot), host told
//   SavePreset          the file written, then it is the ID's current preset
//   LoadPreset          the ID's current preset file read and applied
//   StepPreset          the next or previous file of the ID's folder tree
//                       (natural order, wrapping) made current and loaded
//   StepPresetOfControl the same for the ID index a preset control keeps
#pragma once

#include <memory>

#include "gui/ZEditorViews.h"
#include "gui/ZPluginEditorWindow.h"
#include "presets/ZDataDocument.h"
#include "product/ZKITPlugin.h"
#include "product/ZProductGraph.h"

class ZControl;

// Makes the preset folder window, whose class is the editor's: the editor
// library installs it (product does not link the editor).
class ZPresetFolderWindowMaker {
 public:
  // A new window over the control for the preset ID; raises what building
  // raises.
  virtual std::unique_ptr<ZPluginEditorWindow> MakePresetFolderWindow(ZControl* control, CustomPlugin& plugin,
                                                                      const ZString& id) = 0;

  static ZPresetFolderWindowMaker* Current() { return current_; }
  static void Install(ZPresetFolderWindowMaker* maker) { current_ = maker; }

 protected:
  ZPresetFolderWindowMaker() = default;
  ~ZPresetFolderWindowMaker() = default;

 private:
  static inline ZPresetFolderWindowMaker* current_ = nullptr;
};

class CustomPlugin : public ZKIT1Plugin {
 public:
  explicit CustomPlugin(const ZPluginDescription& description);
  ~CustomPlugin() override;

  void DefineParameters() override;
  void CreateSubObjects() override;
  void ApplyHostVisibility() override;
  // False: the state holds only the public macro controls' values (the
  // host's rows) and the embedded graph links no control to another's.
  bool HiddenMacroValuesRead() const override { return false; }
  // The base's initialisation, then the embedded processing graph
  // (ZProductGraph.h).
  void Initialize() override;
  // The product's own state (ZProductState.h) in place of the modular
  // host's; a read that fails is refused as a whole (ZException code
  // kErrorReadWrite), so the chunk call keeps the state it had.
  void Store(const ZStoreContext& context) override;

  ZDataDocument& Document() const { return *document_; }

  // --- the editor hooks (product/CustomPluginEditor.cpp; user-interface
  // thread). PrepareEditor starts the module's GUI with the descriptor's
  // colours as the style's "MainColor0" to "MainColor3" overrides; a
  // ZException on the way is shown ("Could not load the required
  // resources. ...") and answers false: no editor opens.
  bool PrepareEditor() override;
  // The preset folder window is the editor's: it closes with it, so the
  // preset field's next click after a reopen opens a new one.
  void OnEditorClosing() override;
  // The descriptor's "color0" to "color3" that it has, as the text
  // attributes "MainColor0" to "MainColor3" of the node.
  static void FillColourNode(const ZDataNode& descriptor, ZDataNode& node);

  ZString& GetCurrentPresetName(const ZString& id);
  // The active slot's current folder of a preset ID, writable; the same
  // errors.
  ZString& GetCurrentPresetFolder(const ZString& id);
  // The preset folder window: a shown one (a positive size, visible with
  // its parents) is closed and deleted; otherwise a stale one goes and a
  // new one is made over the control and shown. A ZException on the way is
  // shown in the error box over the control.
  void TogglePresetFolderWindow(ZControl* control, const ZString& id);
  ZPluginEditorWindow* PresetFolderWindow() const { return presetFolderWindow_.get(); }
  // The window closed and deleted (the editor's preset fields go): it never
  // outlives the editor it was opened from.
  void ClosePresetFolderWindow();
  std::vector<int32_t> PresetMacros(int32_t idIndex) const;
  void ApplyOversampling(bool reportLatency);
  void RandomizePresetMacros(const ZString& id, bool small);
  void ToggleABSlot();
  void CopyABSlot();

  ZString GetPresetFolder(const ZString& id, bool machineWide);
  ZString GetPresetFilePath(const ZString& folder, const ZString& name, const ZString& id);
  void SavePresetToNode(ZDataNode& document, const ZString& id);
  void LoadPresetFromNode(ZDataNode& document, const ZString& id);
  void SavePreset(const ZString& folder, const ZString& name, const ZString& id);
  void LoadPreset(const ZString& id);
  void StepPreset(int32_t step, const ZString& id);
  void StepPresetOfControl(int32_t step, int32_t idIndex);

  bool EditorResizable = true;
  bool ResetOnPreset = false;
  // The descriptor's "storemodule" entries, rebuilt with the graph.
  std::vector<ZStoreModuleEntry> StoreModules;

 private:
  std::unique_ptr<ZDataDocument> document_;
  // The descriptor's analyzer and tuner slots (EditorViews points here).
  std::unique_ptr<ZEditorViews> views_;
  std::unique_ptr<ZPluginEditorWindow> presetFolderWindow_;
};
