// The graph sources of a modulator: each makes a level meter, a readout
// and a curve, hands them to a time graph, feeds the meter from the audio
// thread while the graph needs it, forwards appearance and pops up the
// readout's context menu.
//
//   ZDecibelGraphSource  ZDecibelLevelMeter, readout, ZLevelCurve
//   ZLinearGraphSource   ZLinearLevelMeter, readout, ZLevelCurve
//   ZRangeGraphSource    ZLevelRangeMeter, ZLevelBandCurve (no readout)
//
// Lifecycle: Create makes the objects, Attach hands them to the graph,
// which owns them from then on (Forget drops the pointers when the graph
// goes away). Objects made but never attached are deleted with the source
// or by the next Create. Setters do nothing until attached.
//
// Feeding (audio thread, no lock, no allocation beyond the meter's own):
// nothing before Attach; the decibel and linear sources feed while the
// graph needs the readout's feed or processes the curve, the range source
// while it processes the curve. At most the graph's maximum channel count
// goes to Feed. FeedConstant hands the value over in pieces of at most 64
// samples.
//
// Context menu (user-interface thread): the readout's request makes a new
// menu over the asking control (replacing the previous one), fills it and,
// when it has entries, shows it; the choice runs HandleMenuCommand with the
// remembered control, then the menu is deleted.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZColor.h"

class ZLevelMeter;
class ZPopupMenu;
class ZPopupMenuParent;
class ZTimeGraph;
class ZTimeGraphCurve;
class ZTimeGraphSource;
struct ZContextMenuRequest;
struct ZMenuChoice;

class ZGraphSource : public ZEventReceiver {
 public:
  ZGraphSource() = default;
  // Deletes the owned menu (and objects never attached); never the
  // attached meter, readout or curve.
  ~ZGraphSource() override;

  virtual void Create(const ZString& readoutName, const ZString& curveName) = 0;
  // The graph takes the meter, the readout (when there is one) and the
  // curve.
  virtual void Attach(ZTimeGraph& graph);
  // Drops the pointers; the graph keeps the objects.
  virtual void Forget();
  // Readout and curve: visible and default visible.
  virtual void SetVisible(bool visible);
  // Curve colour and default colour.
  virtual void SetColour(ZColor colour);
  virtual void SetColourStored(bool stored);
  // Readout and curve.
  virtual void SetCaption(const ZString& text);
  virtual void SetSecondCaption(const ZString& text);
  // Gated (see the file comment), then the meter's FeedChannel.
  virtual void FeedChannel(int32_t channel, const float* samples, int32_t count);
  // Gated, then the value in pieces of at most 64 samples.
  virtual void FeedConstant(int32_t channel, float value, int32_t count);
  // Gated, then the meter's Feed with at most the graph's maximum channels.
  virtual void Feed(const float* const* channels, int32_t count, int32_t channelCount);
  // The readout's entries; nothing without a readout.
  virtual void FillContextMenu(ZPopupMenu& menu);
  // The readout's command; false without a readout.
  virtual bool HandleMenuCommand(ZPopupMenu& menu, int64_t id, ZPopupMenuParent* control);
  // Readout and curve.
  virtual void SetEnabled(bool enabled);

  // The modulators' meter feeds (audio thread, no lock, no allocation;
  // ZGraphSourceFeeds.cpp). FeedSamples: gated as FeedChannel, the count
  // values of one channel at once. FeedChannels: only while the graph
  // processes the curve, at most the graph's channel count (what its
  // meters are set up for) instead of its maximum. Each costs two virtual
  // gate calls when nothing is fed.
  void FeedSamples(int32_t channel, const float* values, int32_t count);
  void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount);

  bool IsAttached() const { return attached_; }
  ZLevelMeter* Meter() const { return meter_; }
  ZTimeGraphSource* Readout() const { return readout_; }
  ZTimeGraphCurve* Curve() const { return curve_; }
  // The menu of the last context-menu request, until its choice.
  ZPopupMenu* Menu() const { return menu_; }

 protected:
  // The meter Create makes.
  virtual ZLevelMeter* MakeMeter() const = 0;
  // Deletes what Create made while it is not attached.
  void DeleteUnattached();
  // Create's first step: the earlier objects dropped, a new meter.
  void NewMeter(int32_t readoutCount);
  // The readout's context-menu request and the menu's choice.
  void OnContextMenu(ZContextMenuRequest* request);
  void OnMenuChoice(ZMenuChoice* choice);

  ZPopupMenu* menu_ = nullptr;
  ZPopupMenuParent* menuControl_ = nullptr;
  bool attached_ = false;
  ZTimeGraph* graph_ = nullptr;
  ZLevelMeter* meter_ = nullptr;
  ZTimeGraphSource* readout_ = nullptr;  // none in the range source
  ZTimeGraphCurve* curve_ = nullptr;

 private:
  // Attached, and the graph needs the readout's feed or processes the
  // curve (only the latter without a readout).
  bool FeedWanted() const;
};

// The decibel and linear sources: meter, readout and curve.
class ZReadoutGraphSource : public ZGraphSource {
 public:
  // A new meter (readout count 2), a readout named readoutName that the
  // source listens to, a level curve named curveName.
  void Create(const ZString& readoutName, const ZString& curveName) override;
};

class ZDecibelGraphSource : public ZReadoutGraphSource {
 protected:
  ZLevelMeter* MakeMeter() const override;
};

class ZLinearGraphSource : public ZReadoutGraphSource {
 protected:
  ZLevelMeter* MakeMeter() const override;
};

class ZRangeGraphSource : public ZGraphSource {
 public:
  // The range meter and a band curve with fill alpha 0.8, line alpha 1,
  // line width 1, marker size 0; readoutName is not used.
  void Create(const ZString& readoutName, const ZString& curveName) override;

 protected:
  ZLevelMeter* MakeMeter() const override;
};
