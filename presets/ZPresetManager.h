// The preset set of one owner (the signal generator, a section's switch,
// the ADSR, the step sequencer, the style settings) and every operation on
// it: finding and reloading the set file, listing its presets in a fixed
// order, applying, stepping, drawing at random, creating with the dialog,
// copying and pasting through the clipboard, and saving after each change.
//
// What a section's switch needs of the preset manager it owns: the
// randomizer over the section's presets, the caption refresh and the store
// of the current-preset reference.
//
//   GenerateRandomSettings      a new random mix of the section's presets
//   UpdateCaption               the caption shows the current preset again
//   CurrentPreset().Store       bidirectional store of the current-preset
//                               reference on the context's node
//
// The set file is set name + ".presets" in the per-user data root (seeded
// from the machine-wide root); before it existed, sets were set name +
// "presets.xml", read while the set file is missing and never written. The
// document's root is set name + "presets". Every preset is kept compact:
// its settings a deflated ZBX document in the element's value, beside
// "name", "info", "compressed" "1" and the marks "Favourite" and
// "ExchangeIndex". The document is reread before an operation when the
// file's size or time changed.
//
// A set file is outside input: it is read only when it is a regular file
// within ZDocumentLimits::MaxBytes, through the bounded document reader; a
// compact payload unfolds within ZDocumentLimits::MaxUnfoldedBytes of its
// stored size. A missing set file gives an empty set. One that exists but
// cannot be read (damaged, too large) gives an empty set too, and its
// reader's message is kept (SetFileProblem) for the presets window to show;
// the next SaveSet first moves the unread file aside to a free name beside
// it ("<file>.damaged", "<file>.damaged2", ...), so the user's presets are
// never written over.
//
// Lower libraries (params, the generator) call it through
// ZPresetManagerInterface without linking presets; they adopt managers
// that code linking presets makes. User-interface thread only, no lock of its own; the plug-in's
// locks are held around the reference's store.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZDateTime.h"
#include "core/ZEvent.h"
#include "core/ZString.h"
#include "presets/ZPresetManagerInterface.h"
#include "presets/ZPresetReference.h"
#include "settings/ZSettingsNode.h"

struct ZStoreContext;
class ZPresetManager;
class ZPresetOwner;
class ZPluginEditorWindow;
class ZCaptionButton;
class ZControl;
class ZControlContentRef;

// Makes and shows the presets window of a manager: the GUI installs it at
// start (presets does not link the GUI); none installed, no window opens.
class ZPresetsWindowMaker {
 public:
  // A new window over the owner control; raises what building raises.
  virtual std::unique_ptr<ZPluginEditorWindow> MakePresetsWindow(ZPresetManager& manager, ZControl* owner) = 0;
  // Whether the window is shown: a positive size, visible with all its
  // parents.
  virtual bool IsShown(ZPluginEditorWindow& window) = 0;
  // Shown as its owner's top-level window is (modeless beside a dialog).
  virtual void Show(ZPluginEditorWindow& window, ZControl* owner) = 0;

  static ZPresetsWindowMaker* Current() { return current_; }
  static void Install(ZPresetsWindowMaker* maker) { current_ = maker; }

 protected:
  ZPresetsWindowMaker() = default;
  ~ZPresetsWindowMaker() = default;

 private:
  static inline ZPresetsWindowMaker* current_ = nullptr;
};

class ZPresetManager : public ZPresetManagerInterface {
 public:
  ZPresetManager();
  ZPresetManager(const ZPresetManager&) = delete;
  ZPresetManager& operator=(const ZPresetManager&) = delete;
  ~ZPresetManager() override;
  void GenerateRandomSettings() override;
  void UpdateCaption() override;

  // The owner, the preset file type ("ZSignalGenerator" for a generator's
  // own presets) and the settings name of the owner's preset handling; a
  // change drops any cached preset list. The set form below with the owner
  // when it is a ZPresetOwner (else none), the file type as the set name,
  // the editor window kept and no explicit path; the settings name is not
  // used.
  void SetType(ZEventReceiver* owner, const char* fileType, const char* settingsName) override;

  // Fired after the manager applied a preset or random settings to its
  // owner; the owner listens to re-render or refresh.
  ZEvent<ZPresetManagerPayload> SettingsChangedEvent;
  ZEvent<ZPresetManagerPayload>& SettingsChanged() override { return SettingsChangedEvent; }

  // --- configuration
  // Owner and editor window stored; when the set name or the path differs
  // from the stored one (case ignored), the document is emptied, both texts
  // stored and the presets window closed. An empty set name and path leave
  // the manager inactive: the commands do nothing (the randomizer finds
  // no presets).
  void SetType(ZPresetOwner* owner, const ZString& setName, ZPluginEditorWindow* editor, const ZString& setFilePath);
  bool IsActive() const { return !setName_.IsEmpty() || !setFilePath_.IsEmpty(); }
  const ZString& SetName() const { return setName_; }
  ZPresetOwner* Owner() const { return owner_; }
  // The caption shown without a current preset ("Presets").
  void SetTitle(const ZString& title) { title_ = title; }
  const ZString& Title() const { return title_; }
  // The owner editor's "Presets" caption button (not owned), and the
  // caption buttons the manager owns (Random and the others).
  void SetCaptionButton(ZCaptionButton* button) { captionButton_ = button; }
  void AddCaptionButton(std::unique_ptr<ZCaptionButton> button);
  // Caption buttons that a window owns (the editors' preset buttons): the
  // manager keeps their pointers only, refreshes their active bit with its
  // own, and forgets them all when the Presets button goes with its window.
  void KeepCaptionButton(ZCaptionButton* button) { keptButtons_.push_back(button); }
  void ForgetCaptionButtons();
  const std::vector<ZCaptionButton*>& KeptCaptionButtons() const { return keptButtons_; }
  ZCaptionButton* CaptionButton() const { return captionButton_; }
  void SetShowNameOnCaption(bool show) { showNameOnCaption_ = show; }
  bool ShowsNameOnCaption() const { return showNameOnCaption_; }
  // The open presets window, owned; closed after every step and random
  // preset and when the set changes.
  void AdoptPresetsWindow(std::unique_ptr<ZPluginEditorWindow> window);
  ZPluginEditorWindow* PresetsWindow() const { return presetsWindow_.get(); }
  // The presets window toggled: a shown window is closed and deleted;
  // otherwise a hidden one is deleted and a new one made and shown through
  // the installed maker. What building raises leaves no window behind and
  // goes to the caller.
  void ShowPresetsWindow(ZControl* owner);
  // Appended to "Probability", the randomizer's weight key.
  void SetProbabilityKeySuffix(const ZString& suffix) { probabilitySuffix_ = suffix; }

  ZPresetReference& CurrentPreset() override { return current_; }
  const ZPresetReference& CurrentPreset() const { return current_; }
  ZDataNode& Document() { return document_; }

  // --- the set file
  ZString GetSetFileName() const;
  // The explicit path, else the set file in the per-user data root.
  ZString GetSetFilePath() const;
  // Empty when an explicit path is configured.
  ZString GetLegacyFilePath() const;
  // The document brought up to date with the file.
  void LoadSet();
  // The file read unconditionally; whether its stamp could be taken.
  bool ReloadSet();
  // Preset mark, compaction, the file written uncompressed, the stamp
  // taken. Raises the writer's ZException when the file cannot be written.
  void SaveSet();
  bool RememberFileStamp();
  // The reader's message when the set file exists but could not be read
  // (empty otherwise), and the path the damaged file was moved to by the
  // last save (empty when none was moved).
  const ZString& SetFileProblem() const { return readProblem_; }
  const ZString& MovedDamagedFile() const { return movedDamagedFile_; }

  // --- the set document's format
  // Every plain preset turned compact (the exchange directory flattened
  // first); the converted presets, plus one for a flattening. A preset
  // without "name" but with content stops the pass with 0. Empty "preset"
  // elements are deleted without counting.
  static int32_t CompactSet(ZDataNode& root);
  // "SharedAttribute0", 1, ... up to 99, each from the node or else its
  // parent, set on the tree's root; the first index on neither ends it.
  static void ApplySharedAttributes(const ZDataNode& from, ZDataNode& tree);
  // The preset's settings: a compact payload unfolded and parsed, else a
  // deep copy of the element. No shared attributes.
  static void GetPresetSettings(const ZDataNode& preset, ZDataNode& out);
  // The index-th "preset" child of the root, or null; its settings as
  // applying gives them (a compact payload with the shared attributes).
  ZDataNode* GetTopLevelPreset(int32_t index);
  bool GetTopLevelPresetSettings(int32_t index, ZDataNode& out);

  // --- the preset list and identity paths
  // The directory's "preset" children in order, then its "Directory"
  // children stably sorted by "Name" (case ignored), each with its own
  // list; at the top level "Randomizer" and "Randomizer Multi" are left out.
  static void CollectPresets(const ZDataNode& directory, std::vector<ZDataNode*>& list, bool topLevel);
  static int32_t FindPresetIndex(const ZDataNode& root, const std::vector<ZDataNode*>& list, const ZString& path);
  // The directories' names and the preset's name joined by '~'; a preset
  // without "name": "~" and its position in the list (-1 when absent).
  static ZString GetPresetPath(const ZDataNode& preset, const std::vector<ZDataNode*>& list);
  // The named form alone (empty for a preset without "name").
  static ZString BuildPresetPath(const ZDataNode& preset);

  // --- commands (window: where the command came from, the dialogs' parent)
  bool ApplyPreset(ZDataNode& preset, ZPluginEditorWindow* window);
  // step -1 previous, +1 next; false when inactive or the list is empty.
  bool StepPreset(ZPluginEditorWindow* window, int32_t step);
  bool LoadRandomPreset(ZPluginEditorWindow* window);
  void CreatePresetWithDialog(ZPluginEditorWindow* window);
  // The presets menu over the owner control (presets/ZPresetsMenu.cpp):
  // the root's presets (at most 100, identifiers their positions), then
  // "Add" (100000, icon 12) and "Presets" (100001, icon 111). A preset
  // chosen is applied (the current preset stays; "Preset hasn't been
  // found." when the set lost it meanwhile), "Add" creates one with the
  // dialog; the answer is 1 when the presets window is to be shown, else
  // 0. Without a menu maker (no GUI) nothing is shown: 0.
  static constexpr int32_t kMenuPresets = 100;
  static constexpr int64_t kMenuAdd = 100000;
  static constexpr int64_t kMenuWindow = 100001;
  int32_t ShowPresetsMenu(ZControl& owner, ZPluginEditorWindow* window);
  // One caption per root preset through the owner, until limit.
  void BuildMenuCaptions(ZPluginEditorWindow* window, std::vector<ZControlContentRef>& captions, int32_t limit);
  bool ClipboardCopy(ZPluginEditorWindow* window);
  bool ClipboardPaste(ZPluginEditorWindow* window);
  // The current preset replaced by the owner's settings now (its name and
  // information kept) and the set saved. Raises "No preset is selected."
  // without a current preset in the list, and the writer's ZException.
  void SaveCurrentPreset(ZPluginEditorWindow* window);

  // Fired once from the destructor: caption buttons that call the manager
  // drop their pointer to it.
  ZEvent<ZPresetManagerPayload> DestroyedEvent;

  // Fired with {0, manager, 0} after the randomizer generated settings,
  // and after a random preset was loaded.
  ZEvent<ZPresetManagerPayload> RandomizedEvent;
  ZEvent<ZPresetManagerPayload> RandomPresetEvent;

 private:
  void SetDocumentRoot();
  bool StampMatchesFile();
  void ReadSetFile(bool tryLegacy);
  void CloseWindow();
  void FireApplied();
  void MakeCurrent(const ZDataNode& preset, const std::vector<ZDataNode*>& list);

  ZString setName_;
  ZString setFilePath_;
  ZPresetOwner* owner_ = nullptr;
  ZPluginEditorWindow* editor_ = nullptr;
  ZCaptionButton* captionButton_ = nullptr;
  std::vector<std::unique_ptr<ZCaptionButton>> captionButtons_;
  std::vector<ZCaptionButton*> keptButtons_;
  bool showNameOnCaption_ = true;
  ZPresetReference current_;
  ZDataNode document_;
  ZString documentPath_;
  // Stamp of the file as last loaded or saved; the initial 1980 time never
  // matches a file, so the first load always reads.
  ZDateTime fileTime_;
  int64_t fileSize_ = 0;
  std::unique_ptr<ZPluginEditorWindow> presetsWindow_;
  // The unread set file: its reader's message, and where a save moved it.
  ZString readProblem_;
  ZString movedDamagedFile_;
  void MoveDamagedFileAside();
  ZString title_;
  ZString probabilitySuffix_;
};
