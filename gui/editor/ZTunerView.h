// The panel's "tuner" element: shows the pitch of one of the plug-in's
// analysis sources. Two displays: the monophonic tuner (note name, the
// deviation in cents with a bar, the frequency in Hz) and the string tuner
// (one labelled cell per string slot in its colour, with a bar towards
// sharp or flat). The view owns both analysers; the plug-in sets them up
// and feeds them through ZTunerSource (gui/ZEditorViews.h) while the view
// runs, and asks for a repaint at every GUI update.
//
//   flags  bit 0 side-by-side cells (else stacked from the bottom), bit 1
//          own "Roboto" fonts scaled to the view, bit 2 a click switches
//          the tuner on and off, bit 3 running (fed only while set), bit 4
//          automatic choice (strings shown only while 5 or more are
//          detected), bit 5 monophonic only (the string analyser neither
//          fed nor shown). Constructed with bits 0, 3 and 4.
//
// Threads: user-interface thread, except the flags (an atomic byte the
// feed reads) and the analysers' own rules. The view takes the detector's
// lock only to copy the frequency (GetNote); the string slots' results are
// atomics read without a lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/pitch/ZStringTunerAnalyser.h"
#include "dsp/pitch/ZTunerPitchDetector.h"
#include "graphics/ZFont.h"
#include "gui/ZEditorViews.h"
#include "gui/controls/ZControl.h"

class ZDataNode;

class ZTunerView final : public ZControl, public ZEditorView, public ZTunerSource {
 public:
  static constexpr uint8_t kSideBySide = 0x01;
  static constexpr uint8_t kOwnFonts = 0x02;
  static constexpr uint8_t kClickSwitches = 0x04;
  static constexpr uint8_t kRunning = 0x08;
  static constexpr uint8_t kAutomatic = 0x10;
  static constexpr uint8_t kMonophonicOnly = 0x20;

  // Takes both analysers (either may be null).
  ZTunerView(ZControl* parent, const ZString& name, std::unique_ptr<ZStringTunerAnalyser> strings,
             std::unique_ptr<ZTunerPitchDetector> detector);
  ZTunerView(const ZTunerView&) = delete;
  ZTunerView& operator=(const ZTunerView&) = delete;
  // Out of its views slot first (when it still holds it), so that the
  // feed never reaches analysers being destroyed.
  ~ZTunerView() override;

  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;

  // --- ZEditorView and ZTunerSource
  ZTunerSource* AsTuner() override { return this; }
  bool TunerRunning() const override { return (Flags() & kRunning) != 0; }
  bool MonophonicOnly() const override { return (Flags() & kMonophonicOnly) != 0; }
  double ReferencePitch() const override { return ReferencePitchHz; }
  ZTunerPitchDetector* PitchDetector() override { return detector_.get(); }
  ZStringTunerAnalyser* StringAnalyser() override { return strings_.get(); }
  void RepaintTuner() override { Invalidate(); }

  // The string analyser out of this view, which from then on has none (the
  // editor's rebuild hands it to the view that follows). The caller holds
  // the views' lock, which the feed holds while it reaches the analysers.
  std::unique_ptr<ZStringTunerAnalyser> TakeStringAnalyser() { return std::move(strings_); }

  uint8_t Flags() const { return flags_.load(std::memory_order_acquire); }
  void SetFlags(uint8_t flags) { flags_.store(flags, std::memory_order_release); }
  // The slot of the views that holds this view (the builder puts it there).
  void SetSlot(ZEditorViews* views, int32_t slot) {
    views_ = views;
    slot_ = slot;
  }
  // The builder's reading of a "tuner" element: "notes" (comma-separated,
  // at most six integers -1..127 into slots 0..5, then the note
  // frequencies; a seventh and later ignored), "polytuner" 0 sets bit 5;
  // bit 0 cleared, bits 1 and 2 set; control type "nobackground". Raises
  // "Tuner has invalid notes." for an entry that is no such number,
  // leaving the notes as they were.
  void ReadElement(ZDataNode& element);
  // The string cells of n slots in use over r: the extent (the width side
  // by side, else the height) shared out one cell at a time (the remaining
  // extent divided by the remaining cells), side by side from the left,
  // else stacked from the bottom, each share narrowed by gap on both ends.
  static void LayoutCells(const ZRect& r, int32_t n, bool sideBySide, int32_t gap, ZRect* cells);
  // Which display a paint shows now: true for the string cells.
  bool ShowsStrings() const;

  double ReferencePitchHz = 440.0;

 private:
  void PaintNote(ZControlDrawer& drawer, const ZRect& r);
  void PaintStrings(ZControlDrawer& drawer, const ZRect& r);

  // Destroyed in the reverse order: the string analyser, the detector,
  // then the fonts.
  ZFont largeFont_;
  ZFont smallFont_;
  ZFont stringFont_;
  std::unique_ptr<ZTunerPitchDetector> detector_;
  std::unique_ptr<ZStringTunerAnalyser> strings_;
  std::atomic<uint8_t> flags_{kSideBySide | kRunning | kAutomatic};
  ZEditorViews* views_ = nullptr;
  int32_t slot_ = -1;
};
