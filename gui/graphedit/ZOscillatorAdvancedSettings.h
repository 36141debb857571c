// The signal generator editor's advanced settings window
// ("SignalGenerator_AdvancedSettings", caption "Advanced settings"): the
// less common settings of one ZSignalGenerator, every control bound
// straight to the generator's fields.
//
//   Left     "Settings" (Normalize, Invert, Enable crossfading, Show
//            position, only with a highlight position of 0 or more,
//            Interpolate between 1 and 0), "Custom sample" (Depth, which
//            needs a custom sample, and Load sample), "Shape" (Phase,
//            Skew, Full skew, Halve)
//   Right    "Harmonics" (rows 1..8: level fields, and phase fields from
//            row 2 on, tagged 2(n-2) and 2(n-2)+1), "Post-processing"
//            (Offset, Scale; Wrap and Enable on its caption)
//   window   "Transformations", the main control: the "Shape" and
//            "Amplitude" envelope editors of the generator's Transform and
//            AmplitudeTransform, side by side, each with its Enable on its
//            caption; it starts collapsed while neither transformation is
//            switched on
//   bottom   Close
//   caption  the presets ("ZOscillator_AdvancedSettings": the generator's
//            "Operations" settings), Random, Copy and Paste
//
// Values outside a control's range are clamped into it and written back
// when the window is built. A switch commits and renders the generator
// (OnSwitchChanged); a knob or field fires the window's Changed and the
// generator's event of its setting, and the window's own relay then
// commits and renders once per posted change (with an owner: commits and
// leaves the render to the audio side's TryRenderTable). A harmonic field
// fires the generator's indexed harmonic event (OnHarmonicChanged).
// Outside changes of the shape transform (the generator's group event)
// repaint the window.
//
// The caption switches only render: their clicks do not go on to the
// window's Changed, whose relay would render a second time.
//
// User-interface thread; rendering waits for the generator's Lock, which
// the audio side only tries.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/widgets/ZRecalcLayoutListener.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"

class ZSampleBuffer;

class ZEnvelopeEditor;
class ZNumericValue;

class ZOscillatorAdvancedSettings : public ZControl {
 public:
  // Builds the whole window, owned by the panel's top-level window (none
  // for a null panel).
  ZOscillatorAdvancedSettings(ZSignalGenerator& generator, ZControl* panel);
  ~ZOscillatorAdvancedSettings() override;
  ZOscillatorAdvancedSettings(const ZOscillatorAdvancedSettings&) = delete;
  ZOscillatorAdvancedSettings& operator=(const ZOscillatorAdvancedSettings&) = delete;

  // Commit and render (or, with an owner, commit and request the render).
  void OnSwitchChanged(ZControlNotice* notice);
  // The window's Changed stops rendering by itself: the signal generator
  // editor that opened it relays every change (once each).
  void LeaveRelayToEditor();
  // "Load a custom sample" (folder kept as "AudioFileAnalysis"); a loaded
  // file goes to UseSample.
  void OnLoadSample(ZControlNotice* notice);
  // The sending field's tag: harmonic tag / 2, the low bit phase.
  void OnHarmonicChanged(ZControlNotice* notice);
  // A custom sample from the file: read (regular files only, capped),
  // set, "Depth" enabled; false after showing the error (a file that is
  // no sample, "The specified sample is empty."), nothing re-rendered.
  bool LoadSample(const ZString& path);
  // The buffer becomes the generator's custom sample (8192 samples, peaks
  // above 1 scaled down), then commit and render, "Depth" by the presence
  // flag, layout. False after showing the generator's refusal ("The
  // specified sample is empty."): the previous sample and controls stay.
  // The window's Changed is not posted: its relay would render the same
  // table a second time.
  bool UseSample(ZSampleBuffer& sample);

  // --- presets: the preset's name and information, then the generator's
  // "Operations"; a load reads them, commits and renders, re-evaluates
  // "Depth", lays the window out again and posts its change.
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  ZPresetManager& Presets() { return presets_; }

  ZSignalGenerator& Generator() const { return *generator_; }
  ZEnvelopeEditor* TransformEditor() const { return transform_; }
  ZEnvelopeEditor* AmplitudeTransformEditor() const { return amplitudeTransform_; }
  const std::vector<ZControl*>& SampleControls() const { return sampleControls_; }
  // A descendant by name, or null.
  ZControl* Find(const char* name) const;

 private:
  class Relay;
  ZNumericValue* Value(double* field, double min, double max, double def, double origin, int32_t kind);
  ZControl* AddKnob(ZControl& panel, const char* name, const char* text, ZNumericValue* value,
                    ZSignalGenerator::EventId event);
  void AddCheck(ZControl& panel, const char* name, const char* text, bool* field, bool renders, const char* help);
  void BuildHarmonics(ZControl& panel);
  void AddSwitch(ZControl& panel, const char* name, bool* field, ZControl* linked);
  void OnShowPosition(ZControlNotice* notice);
  void OnOwnChange(ZControlNotice* notice);
  void Render();

  void BuildTransformations();

  ZSignalGenerator* generator_;
  ZEnvelopeEditor* transform_ = nullptr;
  ZEnvelopeEditor* amplitudeTransform_ = nullptr;
  std::vector<ZControl*> sampleControls_;
  ZPresetManager presets_;
  std::vector<std::unique_ptr<ZEventReceiver>> forwards_;
  ZEventReceiver* relay_ = nullptr;
  // Outside changes of the window's settings lay it out again.
  ZRecalcLayoutListener recalcLayout_{*this};
  int8_t showPosition_ = 0;
};
