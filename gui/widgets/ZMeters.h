// The meters of a modulator set or a dynamics module as the GUI holds them:
// the time graph the audio thread feeds, with the settings of its display
// (seconds per pixel, its detection, tempo sync, value mode, on/off, static
// display, processing of hidden graphs, four guide levels), the decisions
// of each block and the store of those settings.
//
//   SetChannels   count and rate after a change: at most the channel limit
//                 (8) shown, the first channel kept within the rest; the
//                 block length follows the seconds per pixel and the rate
//   Reset         the peaks of every meter and readout
//   UpdateDisplay once per block of the owner's control update
//   Store         while the GUI is not built the node is held whole and
//                 written back as loaded (ApplySettings reads it once the
//                 GUI is built); otherwise the keys below and one sub-node
//                 per readout (name + "M") and curve ("T")
//   UpdateControls after a change of Enabled, Mode or ProcessHiddenGraphs:
//                 with a time-graph editor, the switch panel shows exactly
//                 one of its views, the normal and mode views enabled with
//                 Enabled and the panel itself enabled, so that what the
//                 disabled view says while the meters are off reads as
//                 text, not dimmed as a disabled control's (without an
//                 editor the panel is enabled with Enabled): the
//                 disabled view while off, the mode view in Mode (the
//                 histories first set up for the history channel unless
//                 hidden graphs are processed), else the normal view; the
//                 two enable-controls follow Enabled, the mode controls
//                 (with an editor) Mode and Enabled
//   ApplySettings UpdateControls, then the scales on the time-graph
//                 editor (kScaleRanges: its left and right axis labels,
//                 ranges and formatters; scale 0 leaves the side alone)
//
// The time-graph editor shows, besides the traces, the position graph (the
// write column of a static graph) and the four guide graphs, each a line
// at its stored guide level (ZMetersGraphs.h); the meters own them and put
// them into the editor SetTimeGraphEditor names.
//
// Threads: NeedsFeed, NeedsProcessing and IsEnabled are asked by the audio
// thread every block; they read flags written whole (ZSharedValue.h) and
// take no lock, allocate nothing and throw nothing. Everything else runs on
// the user-interface thread; Update (which may allocate) and Reset hold the
// owner's meter lock, which the audio thread only tries, and each meter's
// set-up its busy flag.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/ZTimeGraph.h"
#include "gui/graphedit/ZGraphFormatters.h"
#include "gui/widgets/ZGraphAxis.h"
#include "gui/widgets/ZMetersGraphs.h"
#include "settings/ZHeldNode.h"

class ZAudioPlugin;
class ZControl;
class ZPitchTracker;

class ZMeters : public ZTimeGraph {
 public:
  static constexpr int32_t kGuides = 4;
  // A value scale of the time-graph editor: its formatter (null: the
  // editor's own) and range.
  struct ScaleRange {
    ZGraphValueFormatter formatter;
    double min, max;
  };
  static constexpr int32_t kScales = 10;
  static const ScaleRange kScaleRanges[kScales];

  static constexpr double kDefaultSecondsPerPixel = 0.005;
  // About 17 minutes per pixel: more is no display but a damaged file.
  static constexpr double kMaximumSecondsPerPixel = 1000.0;
  static constexpr int32_t kDefaultChannelLimit = 8;
  // Option flag: TimeGraphStatic is an option of these meters.
  static constexpr uint8_t kStaticOption = 0x01;
  // Time options: the seconds per pixel may be detected (pitch tracker);
  // tempo sync is offered.
  static constexpr uint8_t kDetectTimeOption = 0x01;
  static constexpr uint8_t kTempoSyncOption = 0x02;
  // Store option: Mode is stored.
  static constexpr uint8_t kStoreModeOption = 0x08;
  // Panel flags of the readouts' panels (ZTimeGraphSourcePanel.h).
  static constexpr uint8_t kPanelHorizontal = 0x01;
  static constexpr uint8_t kPanelContentButton = 0x02;
  static constexpr uint8_t kPanelChannelButtons = 0x04;
  static constexpr uint8_t kPanelAlternativeForm = 0x08;

  ZMeters();
  // Releases the held settings node, then the curves, readouts and meters
  // (in that order, each once), then the pitch tracker.
  ~ZMeters() override;

  // --- audio thread (plain reads)
  bool NeedsFeed(const ZTimeGraphSource& readout) const override;
  bool NeedsProcessing(const ZTimeGraphCurve& curve) const override;
  bool IsEnabled() const override { return LoadShared(enabled_); }

  // --- user-interface thread
  void SetWidth(int32_t channels, double sampleRate) override;
  void Update() override;
  void UpdateDisplay() override;
  void Store(const ZStoreContext& context) override;

  // A readout added while a normal view exists gets its panel there.
  void AddReadout(ZTimeGraphSource* readout) override;

  void SetChannels(int32_t count, double rate);
  void Reset();
  void ApplySettings();
  void UpdateControls();

  bool IsGuiBuilt() const { return LoadShared(guiBuilt_); }
  void SetGuiBuilt(bool built) { StoreShared(guiBuilt_, built); }
  bool IsPaused() const { return LoadShared(paused_); }
  void SetPaused(bool paused) { StoreShared(paused_, paused); }
  void SetEnabled(bool enabled) { StoreShared(enabled_, enabled); }
  bool IsMode() const { return LoadShared(mode_); }
  void SetMode(bool mode) { StoreShared(mode_, mode); }
  bool ProcessesHiddenGraphs() const { return LoadShared(processHiddenGraphs_); }
  void SetProcessHiddenGraphs(bool on) { StoreShared(processHiddenGraphs_, on); }
  bool IsShown() const { return LoadShared(shown_); }
  // Another consumer keeps the meters running while the editor is hidden.
  void SetExternalView(bool present) { StoreShared(externalView_, present); }

  // The plug-in whose meter lock the audio thread tries before it feeds:
  // held here while the meters are resized or reset. Not owned.
  void SetLockOwner(ZAudioPlugin* plugin) { lockOwner_ = plugin; }

  // The editor that shows the traces (null without one); not owned.
  // Setting one moves the position and guide graphs into it.
  ZControl* TimeGraphEditor() const { return timeGraphEditor_; }
  void SetTimeGraphEditor(ZControl* editor);
  void SetRepaintEditors(ZControl* first, ZControl* second) { repaint_[0] = first, repaint_[1] = second; }

  double SecondsPerPixel() const { return secondsPerPixel_; }
  void SetSecondsPerPixel(double seconds);
  bool DetectsSecondsPerPixel() const { return detectSecondsPerPixel_; }
  int32_t TempoSyncValue() const { return tempoSyncValue_; }
  bool IsTimeGraphStatic() const { return IsStatic(); }
  double Guide(int32_t index) const { return guides_[index]; }
  void SetGuide(int32_t index, double level) { guides_[index] = level; }
  ZMetersGuideGraph& GuideGraph(int32_t index) { return *guideGraphs_[index]; }
  ZMetersPositionGraph& PositionGraph() { return positionGraph_; }
  // The value scales (rows of kScaleRanges) of the editor's left and right
  // axes; out-of-table numbers read as 0. ApplySettings puts them on.
  int32_t LeftScale() const { return leftScale_.scale; }
  int32_t RightScale() const { return rightScale_.scale; }
  void SetScales(int32_t left, int32_t right);

  // The panel that shows one of the three views, and the views (children
  // of it, not owned; the normal view is SetNormalView's). The owner sets
  // them once it built them.
  void SetSwitchPanel(ZControl* panel, ZControl* disabledView, ZControl* modeView);
  ZControl* SwitchPanel() const { return switchPanel_; }
  // Controls enabled with Enabled (not owned; null for none), and those
  // enabled with Mode and Enabled while an editor exists.
  void SetEnableControls(ZControl* first, ZControl* second) { enableControls_[0] = first, enableControls_[1] = second; }
  void AddModeControl(ZControl* control) { modeControls_.push_back(control); }
  // The channel count the histories are set up for in value mode (0: the
  // owner gave none, and value mode changes nothing).
  int32_t HistoryChannel() const { return historyChannel_; }
  void SetHistoryChannel(int32_t channels) { historyChannel_ = channels; }

  uint8_t OptionFlags() const { return optionFlags_; }
  void SetOptionFlags(uint8_t flags) { optionFlags_ = flags; }
  uint8_t TimeOptions() const { return timeOptions_; }
  // Offering time-scale detection creates the pitch tracker it serves.
  void SetTimeOptions(uint8_t options);
  uint8_t StoreOptions() const { return storeOptions_; }
  void SetStoreOptions(uint8_t options) { storeOptions_ = options; }

  int32_t ChannelLimit() const { return channelLimit_; }
  int32_t FirstChannel() const { return firstChannel_; }
  void SetFirstChannel(int32_t channel) { firstChannel_ = channel; }
  double MetersSampleRate() const { return rate_; }
  ZPitchTracker* PitchTracker() const { return pitchTracker_.get(); }

  // The readouts' panels: flags, the caption's style number, the style
  // element, the button size and the label width (owner's settings).
  uint8_t PanelFlags() const { return panelFlags_; }
  void SetPanelFlags(uint8_t flags) { panelFlags_ = flags; }
  int32_t CaptionStyle() const { return captionStyle_; }
  int32_t Element() const { return element_; }
  int32_t ButtonSize() const { return buttonSize_; }
  void SetButtonSize(int32_t size) { buttonSize_ = size; }
  int32_t LabelWidth() const { return labelWidth_; }
  void SetLabelWidth(int32_t width) { labelWidth_ = width; }
  // The view that receives the readouts' panels (not owned): these meters'
  // own, or the parent meters' when they have one. Setting it gives every
  // readout without a panel one.
  ZControl* NormalView() const;
  void SetNormalView(ZControl* view);
  void SetParentMeters(ZMeters* parent) { parent_ = parent; }
  bool HoldsNode() const { return held_.held; }

 private:
  bool IsLive() const;
  void ApplySamplesPerPixel();
  void ConfigurePitchTracker();
  void RepaintEditors();
  void CreatePanel(ZTimeGraphSource& readout);
  void ShowView(ZControl* view);
  void ApplyScales();
  // The owner's meter lock for a scope (nothing without an owner).
  class MeterLock;

  ZAudioPlugin* lockOwner_ = nullptr;
  ZControl* repaint_[2] = {nullptr, nullptr};
  ZControl* timeGraphEditor_ = nullptr;
  ZControl* normalView_ = nullptr;
  ZControl* disabledView_ = nullptr;
  ZControl* modeView_ = nullptr;
  ZControl* switchPanel_ = nullptr;
  ZControl* enableControls_[2] = {nullptr, nullptr};
  std::vector<ZControl*> modeControls_;
  int32_t historyChannel_ = 0;
  ZScaleAxis leftScale_, rightScale_;
  ZMetersPositionGraph positionGraph_;
  ZMeters* parent_ = nullptr;
  uint8_t panelFlags_ = kPanelContentButton;
  int32_t captionStyle_ = 1;
  int32_t element_ = 0;
  int32_t buttonSize_ = 40;
  int32_t labelWidth_ = 80;
  double rate_ = 0.0;
  int32_t firstChannel_ = 0;
  std::unique_ptr<ZPitchTracker> pitchTracker_;
  bool detectSecondsPerPixel_ = false;
  int32_t tempoSyncValue_ = 0;
  double guides_[kGuides] = {1.0, 1.0, 1.0, 1.0};
  // Each bound to its guide level.
  std::unique_ptr<ZMetersGuideGraph> guideGraphs_[kGuides];
  ZHeldNode held_;
  // Flags the audio thread reads.
  bool guiBuilt_ = false;
  bool paused_ = false;
  bool enabled_ = true;
  bool shown_ = true;
  bool mode_ = false;
  bool hasEditor_ = false;
  bool externalView_ = false;
  bool processHiddenGraphs_ = false;
  uint8_t optionFlags_ = kStaticOption;
  int32_t channelLimit_ = kDefaultChannelLimit;
  double secondsPerPixel_ = kDefaultSecondsPerPixel;
  uint8_t timeOptions_ = 0;
  uint8_t storeOptions_ = 0x1F;
};
