// The signal generator editor's harmonics generator window
// ("SignalGenerator_Harmonics_Generator", caption "Harmonics generator"):
// the inputs from which one ZSignalGenerator builds its harmonics table.
//
//   top      "Generator" (Harmonicity, Slope, Fullness, Fundamental and
//            Random seed) beside "Post-processor" (Sharpen, Noise, Clean,
//            Compress, Harmonize)
//   window   "Sample analyzer", the main control: Sample ratio, Averaging,
//            Detection mode; Load file; the analysis log; the "Sample" view
//            (the sample with its draggable analysis position) beside the
//            "Period" view (the extracted period)
//   bottom   Close
//   caption  the presets ("ZOscillator_HarmonicGenerator": the generator's
//            harmonics-generator settings), Random, Copy and Paste
//
// Every change regenerates the harmonics (Regenerate): the edited record
// is rebuilt, the generator's owner notified (at most one notification
// waits), the record committed and the table rendered (with an owner that
// defers updates: the render requested from the audio side); the editor
// panel repaints and posts its change. A knob is also forwarded to the generator's event of
// its setting, so that a host parameter bound to it republishes.
//
// The analysis sample is never stored: it is read again from
// SampleFilePath (regular files only, capped) when the window is built
// over an empty buffer and after each preset load; a file that cannot be
// read leaves the analyzer without a sample, silently. The sample
// controls show only with a sample (the ratio also while the generator
// keeps analysed harmonics).
//
// User-interface thread: analysis and rendering wait for the generator's
// Lock, which the audio side only tries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZPositionMarkerGraph.h"
#include "gui/graphedit/ZSampleGraph.h"
#include "gui/widgets/ZGraphAxis.h"
#include "gui/widgets/ZRecalcLayoutListener.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManager.h"

class ZEdit;
class ZGraphEditor;

class ZOscillatorHarmonicGenerator : public ZControl {
 public:
  // Builds the whole window, owned by the panel's top-level window (none
  // for a null panel); the panel repaints and posts its change after each
  // regeneration.
  ZOscillatorHarmonicGenerator(ZSignalGenerator& generator, ZControl* panel);
  ~ZOscillatorHarmonicGenerator() override;
  ZOscillatorHarmonicGenerator(const ZOscillatorHarmonicGenerator&) = delete;
  ZOscillatorHarmonicGenerator& operator=(const ZOscillatorHarmonicGenerator&) = delete;

  void OnGeneratorChanged(ZControlNotice* notice);
  // Seed: bits 16..47 of the next state of the framework's random state
  // (all ones give 0).
  void OnNewSeed(ZControlNotice* notice);
  // Averaging, detection mode or the analysis position: analyse again.
  void OnAnalysisChanged(ZControlNotice* notice);
  // "Analyse audio file" over the audio files (folder kept as
  // "AudioFileAnalysis"), read into the analysis sample; then as LoadFile
  // after the read. Cancelled, nothing changes.
  void OnLoadFile(ZControlNotice* notice);
  // Reads the file as the analysis sample, analyses it and regenerates;
  // false after showing the reader's error in a message.
  bool LoadFile(const ZString& path);
  void UpdateSampleControls();
  void Regenerate(bool commit);
  // Everything drawn anew, the sample dropped, regenerated.
  void Randomize();

  // --- presets: the preset's name and information, then the generator's
  // harmonics-generator settings; a load reads them, reloads the sample
  // from its path, regenerates and lays the window out again.
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  void AfterRandomize() override { Randomize(); }
  ZPresetManager& Presets() { return presets_; }

  ZSignalGenerator& Generator() const { return *generator_; }
  ZGraphEditor* SampleView() const { return sampleView_; }
  ZGraphEditor* PeriodView() const { return periodView_; }
  ZEdit* Log() const { return log_; }
  ZControl* SampleRatioKnob() const { return sampleRatio_; }
  ZControl* AveragingKnob() const { return averaging_; }
  ZControl* DetectionModeSwitcher() const { return detectionMode_; }
  ZSampleGraph& SampleGraph() { return sampleGraph_; }
  ZSampleGraph& PeriodGraph() { return periodGraph_; }
  ZPositionMarkerGraph& PositionMarker() { return marker_; }
  // A descendant by name, or null.
  ZControl* Find(const char* name) const;

 private:
  ZControl* AddKnob(ZControl& panel, const char* name, const char* text, double* field, double min, double max,
                    double def, bool percent, const char* help, ZSignalGenerator::EventId event);
  ZGraphEditor* AddView(ZControl& panel, const char* name, const char* caption, const char* help);
  void LoadStoredSample();
  void OnMarkerMoved(ZPositionMarkerChange* change);
  // The read sample: its path kept, shown, analysed, regenerated.
  void UseLoadedSample(const ZString& path);

  ZSignalGenerator* generator_;
  ZControl* panel_;
  ZSampleGraph sampleGraph_;
  ZSampleGraph periodGraph_;
  ZGraphEditor* sampleView_ = nullptr;
  ZGraphEditor* periodView_ = nullptr;
  ZEdit* log_ = nullptr;
  ZControl* sampleRatio_ = nullptr;
  ZControl* averaging_ = nullptr;
  ZControl* detectionMode_ = nullptr;
  ZSampleBuffer* sample_;
  ZSampleBuffer* period_;
  ZPositionMarkerGraph marker_;
  ZGraphAxis percentAxis_;
  ZPresetManager presets_;
  std::vector<std::unique_ptr<ZEventReceiver>> forwards_;
  // Outside changes of the window's settings lay it out again.
  ZRecalcLayoutListener recalcLayout_{*this};
};
