// The product's editor window: the root control of the product's editor,
// made by the editor window maker the module installs
// (ZEditorWindowMaker, gui/ZPluginEditorWindow.h). The plug-in's
// EditorWindow owns it.
//
// The window (gui/editor/ZPluginEditorWindow.cpp): paints the background
// picture and keeps every placed control at its place, size and display
// scale. Layout pixels are the pixels of the background's reference (its
// largest) picture; v = window width / reference width (a non-resizable
// editor is held at the reference size times the zoom). A record placed at
// layout rectangle (l, t, r, b) sits at (rint(l v), rint(t v)) sized
// (rint((r - l + 1) v), rint((b - t + 1) v)), its scale pair both v;
// rint is to nearest, ties to even.
//   LoadBackground(name, registry)  the series of the picture and its
//                    numbered size variants; "Main image is not
//                    available." without one
//   AddPlacement     one placed control (not owned: a child)
//   ConstrainSize    a proposed size at the picture's aspect: portrait
//                    pictures keep the height, others the width
//   PaintContent     the picture at the window's width, its height in
//                    proportion, the last rows stretched (bottom stretch)
//                    or the rest filled with the bottom colour; an editor
//                    without a picture paints black
//
// Actions (gui/editor/ZPluginEditorActions.cpp): what the panel's action
// buttons call by their layout target. They run from deferred events at
// a GUI tick, never inside the click; RunAction drops their ZExceptions
// (an undo without history changes nothing, silently) except the ones
// OnCopyAB shows itself.
//   OnSwitchAB       A/B compare: the current values into the active slot,
//                    the other slot active, its values recalled and
//                    announced; both buttons run it
//   OnCopyAB(mods)   Ctrl (0x10): save a settings file; else Alt (0x20)
//                    or Shift (0x40, where the window manager keeps
//                    Alt+click): load one; else the active slot copied
//                    into the other; errors shown (ZMessageBox::ShowError)
//   OnRandom(mods)   one undo step, then every randomizable public macro
//                    control a new value; with Ctrl within 0.1 of the old
//   StepPreset(step, control)  the next or previous preset of the preset
//                    ID the button keeps under property tag 0
//   "gui"            posts to the next-GUI event: the editor switches to
//                    the next GUI variant at the next GUI tick
//   OpenWebPage, OpenHelpPage, OpenSupportMail  the descriptor's "www",
//                    "wwwhelp" (else "www"), "email" (else the publisher's
//                    support address) opened; an empty address does nothing
//
// Settings files (gui/editor/ZPluginEditorSettingsFiles.cpp): the
// product's settings (what the whole product's preset holds) in a file of
// the user's: one line, "$" and the base64 of the settings node's binary
// form, CR LF. Loading reads the "$" line, XML text or the plain binary
// form; a file above 16 MB is refused before it is parsed; a file that
// fails to parse changes nothing. Cancel changes nothing.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZEditorViews.h"

#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "graphics/ZImageRegistry.h"
#include "gui/controls/ZPluginWindow.h"
#include "plugin/ZMIDINote.h"

class CustomPlugin;
class ZMultiParameter;
class ZPopupMenu;
class ZSwitchTemplate;
class ZOrderTemplate;
class ZParameter;
class ZValuePart;
class ZEditorStateControl;
struct ZParameterEventPayload;
class ZValueControl;

class ZPluginEditor : public ZPluginWindow {
 public:
  // One placed control: its rectangle in layout pixels (inclusive) and
  // the pair of doubles it scales its painting by, or null.
  struct Placement {
    ZControl* control;
    double* scaleX;  // or null
    double* scaleY;
    ZRect rect;
  };

  ZPluginEditor(ZControl* parent, const ZString& name, CustomPlugin& plugin);
  ~ZPluginEditor() override;

  CustomPlugin& Plugin() const { return *plugin_; }
  // Before the plug-in goes (ZPluginEditorWindow::DetachFromPlugin): the
  // macro controls forget the panel's controls, the group switches and
  // the presets fields let go of the plug-in, then the window's own ties.
  // The editor's end then touches no plug-in.
  void DetachFromPlugin() override;

  // --- the window
  void LoadBackground(const ZString& name, ZImageRegistry* registry);
  void AddPlacement(ZControl& control, double* scaleX, double* scaleY, const ZRect& layoutRect);
  const std::vector<Placement>& Placements() const { return placements_; }
  // The reference picture's size; 0, 0 without a background.
  ZSize ReferenceSize() const;
  // The window's size at the current zoom (the starting size).
  ZSize ZoomedSize() const;
  // The editor's zoom as the main menu's size entries set it: its width
  // over its width at 100 % (half the reference picture's at the screen's
  // scale); 1 without a picture. The windows it opens are drawn at it.
  double Zoom() const;
  double ZoomForOwnedWindows() const override { return Zoom(); }
  void GetResizableDirections(int32_t& bits) override { bits = 3; }
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ConstrainSize(int32_t& width, int32_t& height) override;

  const ZImageList& Background() const { return *background_; }
  int32_t BottomStretch = 0;
  ZColor BottomColor;
  double ZoomX = 0.0;
  double ZoomY = 0.0;
  ZRect BackgroundRect;

  // --- the panel builder (gui/editor/ZPluginEditorBuilder.cpp)
  // Builds the panel from the layout (the descriptor without one), its
  // pictures from the registry: the GUI variant, the background, the root
  // keys and one control per "control" element; a re-entrant call does
  // nothing. An element's error stops the build as "Error loading control
  // {0} of type {1}.\n\nError: {2}". The layout and the registry are kept
  // for the next GUI's build: both outlive the editor.
  void BuildFromLayout(ZDataNode* layout, ZImageRegistry* registry);
  // The next GUI variant (the "gui" action, from the deferred event): the
  // panel torn down and built again from the layout and registry of the
  // last build; a failing build is shown (ZMessageBox::ShowError) and
  // leaves the window empty, painting black.
  void SwitchToNextGUI();
  // Posted to by the "gui" action; its handler switches at the next tick,
  // never inside the click.
  ZEvent<ZControlNotice> NextGUIEvent;
  // The starting size's minimum, (w0 / 2, h0 / 2) of the zoomed picture.
  ZSize MinimumEditorSize() const;

  // --- the elements no macro control's number names
  // (gui/editor/ZPluginEditorElements.cpp)
  //   "lock"      target "L,e,...": each macro's lock pointer at L's lock
  //               flag, a two-state switch over that flag
  //   "generatenote"  a switch on while held that plays its "note"
  //   "analyzer", "tuner"  "source" checked (1..16, one element per
  //               source), then left out: this product has no such views
  //   an action   any element whose target is not a number: a switch
  //               without a value (bound to the A or B toggle for "a" and
  //               "b") whose left click runs RunAction at the next tick;
  //               "oversampling" steps the descriptor's choice and applies
  //               it; "presets" is the preset field (ZPresetNameControl)
  struct ElementResult {
    bool handled = false;
    ZControl* control = nullptr;  // null: nothing to place
    double* scaleX = nullptr;
    double* scaleY = nullptr;
  };
  static constexpr int32_t kAnalysisSources = 16;
  // A note generator's change: its note (property tag 0) on while it is
  // held, velocity (H - y) / H from the pointer's height y in it; the
  // plug-in woken and the note handed to its MIDI entry. The record sent.
  ZMIDINote GenerateNoteFromControl(ZValueControl& key, int32_t y);
  ElementResult BuildOtherElement(ZDataNode& element, const ZString& type, const ZString& target,
                                  ZImageRegistry* registry, bool numberTarget);
  // A "tuner" element's view (gui/editor/ZTunerView.cpp), read and put
  // into the descriptor's tuner slot of its source under the slots' lock.
  ZControl* BuildTuner(ZDataNode& element, int32_t source);
  // Before a switch takes the panel down: each tuner view's string
  // analyser into spareStrings_ (under the slots' lock).
  void KeepStringAnalysers();
  // An "analyzer" element (gui/editor/ZPluginEditorAnalyzer.cpp): a
  // spectrum analyzer put into the descriptor's analyzer slot and the
  // plug-in's tap of its source, and the graph view that shows it.
  ZControl* BuildAnalyzer(ZDataNode& element, int32_t source);
  // The rows with a second binding (gui/editor/ZPluginEditorPadRows.cpp).
  //   BuildXYPad   the pad over M's value part (X) and the "target2" macro
  //                control's (Y, in value); with M in Banks mode, more
  //                than 2 banks, XYPad4Banks on and M not the last macro
  //                control, one point per bank captioned by its name or
  //                its letter (A, B, ...)
  //   BindOrderEnableParameters  "enableparams" (commas or semicolons),
  //                one macro control per item, whose Value parameter is
  //                the item's enable parameter and repaints the order
  struct SecondTarget {
    ZControl* control = nullptr;
    ZParameter* value = nullptr;
  };
  SecondTarget BuildXYPad(ZDataNode& element, ZMultiParameter& macro, int32_t number, ZValuePart* xPart);
  void BindOrderEnableParameters(ZDataNode& element, ZOrderTemplate& order);

  // --- the main menu (gui/editor/ZPluginEditorMainMenu.cpp)
  //   ShowMainMenu   right click or the "menu" action: the menu built,
  //                  shown modally and its choice carried out; every
  //                  ZException shown (ZMessageBox::ShowError)
  //   FillMainMenu   the entries in order: the descriptor's "menu" items
  //                  (macro toggles 1000 + k, oversampling 2000 + power),
  //                  the five sizes 0..4 (none marked), copy 220, paste
  //                  221, screenshot 210, the pages 200..203 (an entry
  //                  without an address to open disabled) and
  //                  the version line 200, GPU 300 (ticked while the
  //                  editor draws through OpenGL; a note where the setting
  //                  waits for the next opening, disabled where OpenGL
  //                  was asked for and is not available), sleep 301 and
  //                  its status 302
  //   CarryOutMainMenu  the chosen identifier's effect (negative: none);
  //                  the version line without a page to open shows the
  //                  version; a page, mail or folder the desktop's opener
  //                  cannot take raises the opener's failure
  void ShowMainMenu();
  void FillMainMenu(ZPopupMenu& menu);
  void CarryOutMainMenu(int64_t id);
  // "Save screenshot": the editor's picture as a PNG file of the user's
  // choice; a name without an extension gets ".png", any other is kept.
  void SaveScreenshot();
  static ZString ScreenshotPath(const ZString& chosen);

  // --- actions
  // The action named by a layout target ("a", "copyab", "undo"...), run
  // as its button's click runs it: false for a name that is no action.
  bool RunAction(const ZString& target, ZControl* control, uint8_t modifiers);
  void OnSwitchAB();
  void OnCopyAB(uint8_t modifiers);
  void OnRandom(uint8_t modifiers);
  void StepPreset(int32_t step, const ZControl* control);
  void OpenWebPage();
  void OpenHelpPage();
  void OpenSupportMail();
  // The addresses the pages open (empty where the descriptor has none).
  ZString HelpPageAddress() const;
  ZString SupportMailAddress() const;
  // The publisher's version-check page: no web address where the
  // publisher's address is empty.
  ZString VersionCheckAddress() const;
  // A page, mail or folder handed to the desktop's opener; its failure
  // raised.
  static void OpenWithDesktop(const ZString& target);

  // --- group switches (gui/editor/ZPluginEditorBuilder.cpp)
  // Every macro control's group leader cleared, then for each group
  // switch (editor kind 17) in index order: the directly preceding and
  // following macro controls of its group name (the name after the first
  // "#", or the whole name; any case) get it as their leader, the later
  // leader winning. Run at every build; the leader's value then enables or
  // disables its group (UpdateControlStates), at each change of it.
  static constexpr int32_t kGroupSwitchKind = 17;
  // The two editor kinds whose knobs fill from the other end (the
  // reduction meters' kinds).
  static constexpr int32_t kInvertedFillerKindA = 25;
  static constexpr int32_t kInvertedFillerKindB = 27;
  void LinkMultiParameterGroups();
  ZMultiParameter* GroupLeaderOf(const ZMultiParameter& macro) const;

  // --- the bypass state (gui/editor/ZPluginEditorElements.cpp)
  // At every GUI tick and after each build: while the plug-in is
  // bypassed the "hideonbypass" controls are hidden and the bypass
  // button's picture is dimmed (its alpha kBypassedAlpha); both back when
  // it runs again. Nothing changes while the state stays.
  void OnGUITick() override { FollowBypass(false); }
  void FollowBypass(bool force);
  const std::vector<ZControl*>& HiddenOnBypass() const { return hideOnBypass_; }
  static constexpr uint8_t kBypassedAlpha = 90;

  // --- settings files
  void SaveSettingsFile();
  void LoadSettingsFile();
  // The largest settings file read.
  static constexpr int64_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

 private:
  void OnNextGUI(ZControlNotice*) { SwitchToNextGUI(); }
  void OnActionClicked(ZControlNotice* notice);
  void OnRightClicked(ZControlNotice*) { ShowMainMenu(); }
  void OnOversamplingChanged(ZControlNotice*);
  void OnBypassButtonChanged(ZControlNotice*);
  void OnNoteControlChanged(ZControlNotice* notice);
  // The analysis sources the current build's elements took.
  uint16_t analyzerSources_ = 0;
  // Analyzers of elements built without a descriptor's slots.
  std::vector<std::unique_ptr<ZEditorView>> ownedAnalyzers_;
  uint16_t tunerSources_ = 0;
  // The string analysers of the tuners a GUI switch took down, by source,
  // for the tuners it builds: a fresh analyser's set-up (its arrays'
  // first touch, the window, the transforms' plans) is most of a switch.
  // Empty outside SwitchToNextGUI.
  std::unique_ptr<ZStringTunerAnalyser> spareStrings_[kAnalysisSources];
  std::vector<ZControl*> hideOnBypass_;
  // The group leader of each macro control by index (null: none).
  std::vector<ZMultiParameter*> groupLeaders_;
  void OnGroupSwitchChanged(ZParameterEventPayload*);
  // A trigger switch's click: its macro control (the switch's bound
  // parameter) randomizes its links.
  void OnTriggerClicked(ZControlNotice* notice);
  void DisconnectGroupSwitches();
  // The presets fields in the control's tree let go of the plug-in.
  static void ForgetPluginIn(const ZControl& control);
  // Each placed macro template as its macro control switches it, and the
  // macro controls' lists of them (BindControls after each build).
  std::vector<std::unique_ptr<ZEditorStateControl>> stateControls_;
  // `enabledWith`: further macros that disable a control of `built`.
  void BindMacroControls(const std::vector<std::pair<ZMultiParameter*, ZControl*>>& built,
                         const std::vector<std::pair<ZMultiParameter*, ZControl*>>& enabledWith);
  ZSwitchTemplate* bypassButton_ = nullptr;
  bool bypassFollowed_ = false;
  // The macros of the open main menu's toggles, by entry.
  std::vector<ZMultiParameter*> menuToggles_;

  CustomPlugin* plugin_;
  std::vector<Placement> placements_;
  bool building_ = false;
  ZDataNode* layout_ = nullptr;
  ZImageRegistry* registry_ = nullptr;
  int32_t LayoutHeight = 0;
  bool AllowEnlarging = true;
  bool AllowCentering = false;
  std::unique_ptr<ZImageList> background_ = std::make_unique<ZImageList>();
};
