// The signal generator: one cycle of a periodic wave as a table of 8192
// floats, the wave source of every LFO, ADSR shape and shape editor.
//
// Mode 0 (normal) renders a blend of built-in oscillator shapes, mixed with
// an envelope, a step sequence and a custom sample, then warped, smoothed,
// normalised and post-processed (ZSignalGeneratorShape.cpp); mode 1
// (harmonics) synthesises up to 256 harmonics with an inverse FFT. The
// class also owns the process-wide built-in tables (ZSignalGeneratorTables.cpp).
//
// Readers take no lock. The generator keeps three tables, each one whole
// cycle with guard entries t[-1], t[8192], t[8193] around entry 0; one is
// shown. A render writes a table that is neither shown nor pinned by a
// reader and then shows it. A reader pins the shown table
// (ZSignalTableView: two atomic steps, never waits) and reads one whole
// cycle for as long as it keeps the pin; Table() is the shown table
// unpinned, whole until the next render but one.
//
// Rendering holds Lock (re-entrant for its holder) exclusively. RenderTable
// waits for it and posts TableRendered at once (user-interface thread);
// TryRenderTable (audio thread) tries it once, allocates nothing after the
// first render and posts nothing: it leaves a notice that PostPendingEvents
// posts later on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZSharedValue.h"
#include "core/ZString.h"
#include "dsp/ZSmoother.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modulation/generator/ZHarmonicsRecord.h"
#include "modulation/generator/ZShapeSettings.h"
#include "platform/vector/ZRealFFT.h"
#include "system/ZReadWriteLock.h"

class ZDataNode;
class ZPresetManagerInterface;
class ZSignalGenerator;
struct ZStoreContext;

// Payload of the generator's change events: {pending list, generator, 0}.
struct ZSignalGeneratorPayload {
  ZPendingEventList* List = nullptr;
  ZSignalGenerator* Generator = nullptr;
  intptr_t Data = 0;
};

// The payload of the preset manager's settings-changed notice.
struct ZPresetManagerPayload;

class ZSignalGenerator : public ZEventReceiver {
 public:
  static constexpr int32_t kTableSize = 8192;
  static constexpr int32_t kGuardedSize = kTableSize + 3;  // t[-1] .. t[8193]
  static constexpr int32_t kShapeCount = 16;
  static constexpr int32_t kSegmentShapeCount = 37;
  static constexpr int32_t kShapeNameCount = kShapeCount + kSegmentShapeCount;
  static constexpr int32_t kSegmentSize = 1024;
  static constexpr int32_t kSmoothingFFTSize = 16384;
  static constexpr int32_t kModeNormal = 0;
  static constexpr int32_t kModeHarmonics = 1;

  // The change events, one per setting and per group, then the three the
  // generator and its owner post.
  enum EventId : int32_t {
    kShapeEvent, kEnvelopeDepthEvent, kStepDepthEvent, kSmoothnessEvent,
    kPhaseEvent, kSkewEvent, kFullSkewEvent, kHalveEvent, kInvertEvent, kCustomDepthEvent, kPostScaleEvent,
    kPostAddEvent,
    kHarmonicityEvent, kSlopeEvent, kFullnessEvent, kFundamentalMinimumEvent, kSampleRatioEvent, kSharpenEvent,
    kNoiseEvent, kCleanEvent, kCompressEvent, kHarmonizeEvent,
    kShapeChoiceGroupEvent, kShapeTransformGroupEvent, kStepSequenceGroupEvent, kHarmonicsSettingsGroupEvent,
    kHarmonicParametersGroupEvent,
    kPositionChangedEvent, kPresetLoadedEvent, kTableRenderedEvent,
    // Indexed changes: the payload's Data is the index. The shape's added
    // harmonics 2..8 (0..6), the steps (0..31), the harmonics table
    // (0..255).
    kHarmonicAmplitudeEvent, kHarmonicPhaseEvent, kStepValueEvent, kStepTypeEvent, kTableLevelEvent,
    kTablePhaseEvent,
    // An editor's edit handed to the owner (posted deferred, payload the
    // generator): the owner commits it and lets its audio side render.
    kEditNotificationEvent,
    kEventCount
  };
  // The block of eight notification events: 0 to 4 the outside changes of
  // the setting groups (bound host parameters), 5 the playing position
  // (previews repaint), 6 a preset applied (a render requested), 7 the
  // table rendered.
  static constexpr int32_t kNotificationEventCount = 8;
  static constexpr EventId NotificationEvent(int32_t index) {
    return static_cast<EventId>(kShapeChoiceGroupEvent + index);
  }

  // Builds the tables when needed, resets every setting and renders.
  // Takes its FFT work slot and sizes the smoothing FFT here, so that the
  // render road never allocates or plans afterwards. Allocates.
  ZSignalGenerator();
  ~ZSignalGenerator() override;
  ZSignalGenerator(const ZSignalGenerator&) = delete;
  ZSignalGenerator& operator=(const ZSignalGenerator&) = delete;

  // --- built-in tables, process-wide (ZSignalGeneratorTables.cpp)
  // Builds them once; later calls and concurrent first calls wait for the
  // one build and return.
  static void InitShapeTables();
  static const char* ShapeName(int32_t index);     // 0 .. 52
  static const float* ShapeTable(int32_t index);   // 0 .. 15, 8192 entries
  static const float* SegmentTable(int32_t index); // 0 .. 36, 1024 entries
  // ln(i / 8191) for i = 0 .. 8191 (-infinity at 0): the power warp's logs.
  static const float* PositionLogTable();
  // -1 until the tables are built, then 5, 1 and 11.
  static double SineShapeIndex();
  static double TriangleShapeIndex();
  static double RectangleShapeIndex();
  // The text of a shape position: a name, or "75% Sine, 25% Harmonics".
  // The one formatter of shape morphs and shape positions.
  static ZString GetShapeName(double position);
  // Whether modulators report their playing position (all generators).
  static std::atomic<bool> ShowHighlightPosition;

  // An FFT work slot for the shared 8192-point FFT: a cell with a work
  // buffer that its first user allocates. Taken and given back under one
  // process-wide lock; slots are never freed.
  using FFTWorkSlot = float*;
  static FFTWorkSlot* AcquireFFTWorkSlot();
  static void ReleaseFFTWorkSlot(FFTWorkSlot*& slot);
  // The slot's work buffer, allocated on first use (never on the audio
  // thread: the generator allocates its own at construction).
  static float* FFTWork(FFTWorkSlot* slot);
  static const ZRealFFT<float>& SharedFFT();

  // --- settings
  void Reset();
  void ResetModulationSources();
  // The shape envelope's default: (MinX, 0), (0.25, 1), (0.75, -1), (MaxX, 0).
  void ResetShapeEnvelope();
  // Copies Settings into RenderSettings and EditedHarmonics into
  // CurrentHarmonics: the edit becomes what the table renders (the
  // commit of the edited settings). Holds Lock (re-entrant: a holder
  // commits inside its hold), so a render never reads a half-made commit;
  // user-interface or host thread, never the audio thread (it waits).
  void SaveAsHostState();
  // Copy a record field by field, each field one relaxed atomic load and
  // store: the bound host parameters write single fields of the committed
  // copy (their processing values) under the plug-in's locks, not Lock,
  // and their values are the edited copy's fields, so every copy between
  // the two, and the render's snapshot, goes field by field as they do.
  // About 60 (settings) or 520 (harmonics) loads and stores; no lock.
  static void CopyShared(ZShapeSettings& to, const ZShapeSettings& from);
  static void CopyShared(ZHarmonicsRecord& to, const ZHarmonicsRecord& from);

  // --- storage (ZSignalGeneratorStore.cpp and the two stores beside it)
  // Saves (context flag bit 0) or loads the whole generator on the
  // context's node: only what differs from the defaults is written; a load
  // gives every missing key its default, commits the edit and re-renders
  // (waiting for Lock). A load that raises changes nothing: every stored
  // field, the table included, is what it was before. User-interface
  // thread; each store holds Lock exclusively while it runs.
  void Store(const ZStoreContext& context);
  // The shape transform (sub-item "Operations") and the custom sample
  // (sub-item "CustomSample", an embedded FLAC stream) on the context's
  // node; both directions end by copying Settings into RenderSettings.
  void StoreShapeTransform(const ZStoreContext& context);
  // Count and the edited magnitudes and phases (compressed float arrays).
  void StoreHarmonics(const ZStoreContext& context);
  // The ten harmonics settings, Seed and the custom-sample analysis.
  void StoreHarmonicsGenerator(const ZStoreContext& context);
  // The generator's own presets: SaveToPreset asks for the preset's name
  // and information (quiet: no questions, the answer is yes) and stores
  // into the preset's node only when that succeeds; it answers whether it
  // stored. LoadFromPreset loads at once.
  bool SaveToPreset(ZDataNode& preset, bool quiet = true);
  void LoadFromPreset(ZDataNode& preset);
  // The name a preset node shows: its "name", "Unnamed preset" when absent.
  static ZString PresetName(const ZDataNode& preset);
  // The name and information of a new preset; without a dialog (the GUI
  // brings one) only a quiet request is answered, with yes.
  virtual bool AskPresetInfo(ZDataNode& preset, bool quiet);

  // --- rendering (ZSignalGeneratorShape.cpp)
  // Renders the table from RenderSettings (or CurrentHarmonics), writes its
  // guards, publishes it and posts TableRendered. Waits for Lock.
  void RenderTable();
  // The same without waiting, for the audio thread: false at once when
  // Lock or the smoother is busy, or readers pin every table but the shown
  // one (the owner keeps RenderRequested). Never posts; raises the
  // TableRendered notice for PostPendingEvents.
  bool TryRenderTable();
  // Renders Settings (or EditedHarmonics) into dst[0 .. 8191]; no guards, no
  // event. Waits for Lock (user-interface thread: the editor's preview).
  // Settings are rendered from a copy and stay as they are.
  void RenderInto(float* dst);
  // dst[0 .. 8191] receives the shape render of s (written back: Shape
  // clamped, CustomDepth 0 without a custom sample). A preview, as
  // RenderInto: its curves are not the table render's, so it may run
  // beside a render of the table.
  void RenderShape(float* dst, ZShapeSettings& s);
  // out[0 .. 8191] receives the step sequence of s, levels times depth.
  void RenderSteps(const ZShapeSettings& s, float* out, double depth) const;

  // --- harmonics (ZSignalGeneratorHarmonics.cpp)
  // Rewrites the record's magnitudes and phases from its ten settings,
  // Seed and the sample's harmonics; the same inputs give the same result.
  // Holds Lock (re-entrant) while it runs; allocates nothing.
  void RenderHarmonics(ZHarmonicsRecord& record);
  // table[0 .. 8191] = the first Count harmonics of the record by one
  // inverse FFT, normalised and inverted as set. No lock; allocates
  // nothing (the FFT work buffer is the generator's own).
  void SynthesizeFromHarmonics(float* table, const ZHarmonicsRecord& record);
  // Moves the ten settings of EditedHarmonics by up to amount each, or
  // (amount 1) draws them all and a new Seed.
  void Randomize(double amount);
  // In harmonics mode: Randomize(1), RenderHarmonics of EditedHarmonics,
  // and the edit committed (SaveAsHostState). Nothing in normal mode.
  void RandomizePreset();

  // --- custom sample and analysis (ZSignalGeneratorAnalysis.cpp)
  // User-interface or worker thread: these allocate and wait for Lock.
  // The forward transform of table[0 .. 8191] into the magnitudes and
  // phases of harmonics 1 .. 256 (the layout SynthesizeFromHarmonics
  // renders back); then harmonics mode with Count 256, the edit committed
  // and the table rendered. Holds Lock while it copies and transforms.
  void AnalyzeTable(const float* table, float* magnitudes, float* phases);
  // In normal mode: the shown table analysed into EditedHarmonics and
  // harmonics mode from then on. Nothing in harmonics mode.
  void ConvertShapeToHarmonics();
  // The sample, resampled in place to 8192 frames, becomes the custom
  // sample table (its channel 0, brought down to peak 1 when louder).
  // Raises "The specified sample is empty." and changes nothing for a
  // sample without frames.
  void SetCustomSample(ZSampleBuffer& sample);
  // Detects the pitch of SampleBuffer from SamplePosition on, averages
  // SampleAveraging periods between matching level crossings into
  // PeriodBuffer and analyses them into SampleMagnitudes and SamplePhases
  // (AnalyzeTable). Reports in AnalysisMessage and SampleAvailable and
  // raises nothing of its own; a sample too short or without a pitch
  // leaves the mode, Count, PeriodBuffer and the sample harmonics as they
  // were. Holds Lock for its whole run.
  void AnalyzeSample();

  // --- events
  ZEvent<ZSignalGeneratorPayload>& Event(EventId id) { return events_[id]; }
  // Posts the notices the audio thread left (TableRendered, NoteChanged), one payload
  // per event at most. User-interface thread: takes the global lock.
  void PostPendingEvents();
  // Leaves a notice that PostPendingEvents posts the event id: what the
  // audio thread does in place of posting (bound parameters' moves). One
  // atomic or; no lock, no allocation.
  void NoteChanged(EventId id) { changeNotices_.fetch_or(uint64_t{1} << id, std::memory_order_release); }
  // After the owner moved HighlightPosition; only while
  // ShowHighlightPosition is set and none of its payloads waits.
  void PostPositionChanged();
  // The preset manager applied a preset or random settings: re-render
  // requested, PresetLoaded posted unless one waits.
  void OnPresetLoaded();
  // The manager is owned from here on; it is told the file type
  // "ZSignalGenerator" and its applied-preset notice reaches OnPresetLoaded.
  void AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager);
  ZPresetManagerInterface* PresetManager() const { return presets_.get(); }

  // --- the table
  static constexpr int32_t kTableCount = 3;
  const float* Table() const { return TableAt(published_.load(std::memory_order_acquire)); }
  // Pins the shown table against renders until UnpinTable; returns its
  // number for TableAt. Any thread; two or three atomic steps, no wait.
  int32_t PinTable() const;
  void UnpinTable(int32_t pin) const;
  const float* TableAt(int32_t pin) const { return waveTables_[pin] + 1; }
  uint32_t TableSequence() const { return tableSequence_.load(std::memory_order_acquire); }
  double ShapeBlend() const { return shapeBlend_.load(std::memory_order_relaxed); }

  // --- fields
  // The single-copy fields (one copy for editing and rendering: Normalize,
  // Invert, CustomSample, StepItemCount, Types, StepBaseLowest,
  // Fundamental, the two transform switches, Count, Mode, Interpolate10)
  // are read by a render that may run on the audio thread beside their
  // writers: the host's step-type and Invert parameters write them under
  // the plug-in's parameter lock only, the editors' controls on the
  // user-interface thread. Each access there is one relaxed atomic load or
  // store (LoadShared, StoreShared of core/ZSharedValue.h, as the bound
  // values do), so a render sees an older or a newer value, never a torn
  // one; the render that reads them mid-edit is followed by the one the
  // edit requests.
  bool Normalize = true;
  bool Invert = false;
  ZLock* Lock = nullptr;  // OwnLock unless the owner points it elsewhere
  ZReadWriteLock OwnLock;
  // The three envelopes' lock (their `Lock`), a leaf: editors and point
  // parameters change points under it exclusively, and they may already
  // hold the parameter lock, so it cannot be Lock or the plug-in's
  // settings lock (whose holders wait for parameters). Renders compile
  // under a shared hold; a block's render only tries it and keeps the
  // curve it compiled last while an edit holds it (ZEnvelopeCurve::
  // TryCompile). Its holders take no other lock but the global one.
  ZReadWriteLock EnvelopeLock;
  ZEnvelope Envelope;
  bool CustomSample = false;
  float CustomSampleTable[kTableSize] = {};
  int32_t StepItemCount = 8;
  int32_t Types[ZShapeSettings::kMaxSteps] = {};
  bool StepBaseLowest = true;
  int32_t StepQuantization = 1;
  double Fundamental = 1.0;
  bool TransformEnable = false;
  bool AmplitudeTransformEnable = false;
  ZEnvelope Transform;
  ZEnvelope AmplitudeTransform;
  ZShapeSettings RenderSettings;
  ZShapeSettings Settings;
  int32_t Count = 32;
  int64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1.0;
  int32_t DetectionMode = 2;
  ZString SampleFilePath;
  bool SampleAvailable = false;
  ZSampleBuffer SampleBuffer;
  ZSampleBuffer PeriodBuffer;
  float SampleMagnitudes[ZHarmonicsRecord::kCount] = {};
  float SamplePhases[ZHarmonicsRecord::kCount] = {};
  ZString AnalysisMessage;
  ZHarmonicsRecord CurrentHarmonics;
  ZHarmonicsRecord EditedHarmonics;
  int32_t Mode = kModeNormal;
  bool InterpolateShapeChanges = true;
  // The parameter block that owns the generator (a modulator's
  // ZShapeControl), null when no plug-in object does: editors then commit
  // and render at once.
  void* Owner = nullptr;
  double HighlightPosition = -1.0;
  bool Interpolate10 = true;
  bool Assignable = true;
  std::atomic<bool> RenderRequested{false};
  // The regenerate-harmonics flag: the next render rebuilds the committed
  // harmonics table first. Atomic: host values set it on the audio thread
  // under the plug-in's locks, editors under Lock, and the previews
  // (RenderInto, no lock) take it on the user-interface thread.
  std::atomic<bool> HarmonicsChanged{false};
  // With an owner: editor edits go to the owner (kEditNotificationEvent)
  // instead of rendering at once. On at construction.
  bool DeferredUpdate = true;
  // An edit the owner has not taken over yet.
  bool SettingsChanged = false;

 private:
  // The compiled curves of one kind of render: the table's (perhaps on the
  // audio thread) and the previews' (RenderInto, RenderShape) each have
  // their own, so neither rebuilds the other's.
  struct RenderCurves {
    ZEnvelopeCurve envelope;
    ZEnvelopeCurve transform;
    ZEnvelopeCurve amplitude;
    bool tryCompile = false;  // must not wait for an envelope's lock
  };

  // The steps of Store (ZSignalGeneratorStore.cpp).
  void StoreModeAndContents(const ZStoreContext& context);
  void StoreFlags(const ZStoreContext& context);
  void StoreNormalMode(const ZStoreContext& context);
  // A load's keys, then the commit and the render.
  void LoadGenerator(const ZStoreContext& context);
  // The custom sample's sub-item (ZSignalGeneratorTransformStore.cpp).
  void StoreCustomSample(const ZStoreContext& context);

  // The render under the held lock: mode, guards, publication. False when
  // a non-waiting render finds no free table.
  bool RenderLocked(bool tryRender);
  // A table neither shown nor pinned; -1 when there is none.
  int32_t FreeTable() const;
  void WriteGuards(float* t) const;
  void PostOnce(EventId id);
  void PresetAppliedListener(ZPresetManagerPayload* payload);
  // Compiles one of the three curves, without waiting in a try render;
  // a curve whose envelope holds an unknown point type stays a constant.
  static void CompileCurve(ZEnvelopeCurve& curve, const ZEnvelope& envelope, bool tryCompile);

  // The shape render's stages (ZSignalGeneratorShape.cpp).
  void RenderShapeWith(float* dst, ZShapeSettings& s, RenderCurves& curves);
  void MixSources(float* s0, float* s1, float* s2, ZShapeSettings& s, RenderCurves& curves);
  void RenderEnvelopeInto(float* out, RenderCurves& curves);
  void ApplyWarps(float* s0, float* s1, float* s2, const ZShapeSettings& s);
  void AddHarmonics(float* s0, float* s1, float* s2, const ZShapeSettings& s);
  void ApplyPhaseTransform(float* s0, float* s1, float* s2, RenderCurves& curves);
  void Smooth(float* s0, double smoothness);
  void Finish(float* dst, const float* s0, const ZShapeSettings& s, RenderCurves& curves);

  alignas(32) float waveTables_[kTableCount][kGuardedSize] = {};
  std::atomic<int32_t> published_{0};  // the table shown
  mutable std::atomic<int32_t> readers_[kTableCount] = {};  // pins per table
  std::atomic<uint32_t> tableSequence_{0};
  std::atomic<double> shapeBlend_{0.0};
  ZSmoother smoother_;
  ZCriticalSection smootherLock_;
  RenderCurves tableCurves_;
  RenderCurves previewCurves_;
  FFTWorkSlot* fftSlot_ = nullptr;
  std::unique_ptr<ZPresetManagerInterface> presets_;
  ZEvent<ZSignalGeneratorPayload> events_[kEventCount];
  std::atomic<bool> tableRenderedNotice_{false};
  std::atomic<uint64_t> changeNotices_{0};  // bit id: NoteChanged(id) waits
  static_assert(kEventCount <= 64);
};

static_assert(ZSignalGenerator::NotificationEvent(5) == ZSignalGenerator::kPositionChangedEvent &&
                  ZSignalGenerator::NotificationEvent(6) == ZSignalGenerator::kPresetLoadedEvent &&
                  ZSignalGenerator::NotificationEvent(7) == ZSignalGenerator::kTableRenderedEvent,
              "the notification block is eight events in a row");

// The generator's shown table, pinned for the view's lifetime: one whole
// cycle, however many renders happen meanwhile. Keep it for a block, not
// longer: while views pin two older tables a render waits.
class ZSignalTableView {
 public:
  explicit ZSignalTableView(const ZSignalGenerator& generator)
      : generator_(generator), pin_(generator.PinTable()) {}
  ~ZSignalTableView() { generator_.UnpinTable(pin_); }
  ZSignalTableView(const ZSignalTableView&) = delete;
  ZSignalTableView& operator=(const ZSignalTableView&) = delete;
  const float* Data() const { return generator_.TableAt(pin_); }

 private:
  const ZSignalGenerator& generator_;
  int32_t pin_;
};
