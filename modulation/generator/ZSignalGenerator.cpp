/*
 * Brings the generator to its default state, hands edited settings to the render and passes
 * notices to listeners. Edits gather in Settings and EditedHarmonics; SaveAsHostState copies them
 * to RenderSettings and CurrentHarmonics. Raised notice flags wait until PostPendingEvents turns
 * them into deferred events, and an event still queued is not queued again. Where both locks are
 * needed, Lock is taken before EnvelopeLock, as in Reset.
 */
#include "modulation/generator/ZSignalGenerator.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "presets/ZPresetManagerInterface.h"
#include "settings/ZSettingsTree.h"

ZSignalGenerator::ZSignalGenerator() : smoother_(1.0) {
  // The tables must exist before Reset, which ends by rendering.
  InitShapeTables();
  // The render road's resources, taken here once: the FFT work buffer of
  // the harmonics synthesis, the smoothing buffers and plan at the widest
  // kernel (half-width 256: 8192 + 512 padded to 16384), and the scratch
  // block, which the first render below borrows and gives back to the pool.
  fftSlot_ = AcquireFFTWorkSlot();
  FFTWork(fftSlot_);
  smoother_.SetWidth(256.0, 0.0);
  smoother_.PrepareSize(kTableSize, true);
  smoother_.SetWidth(1.0, 0.0);
  Envelope.Lock = &EnvelopeLock;
  Transform.Lock = &EnvelopeLock;
  AmplitudeTransform.Lock = &EnvelopeLock;
  Reset();
  // Set only after Reset, which therefore ran with a null Lock; later calls take this one.
  Lock = &OwnLock;
}

ZSignalGenerator::~ZSignalGenerator() {
  // Comes first, so that no connected event reaches the generator while its members are being
  // destroyed.
  DisconnectAll();
  ReleaseFFTWorkSlot(fftSlot_);
}

void ZSignalGenerator::ResetShapeEnvelope() {
  // A line with fixed ends, then the crest and trough of one cycle.
  const ZLockGuard hold(Envelope.Lock, true, 1);
  Envelope.DeletePoints();
  Envelope.StepChangeCounter();
  Envelope.ResetToLine(0.0, 0.0);
  // Points 0 and 1 are the line's two ends only until the sort; after it, index 1 is the crest at
  // 0.25.
  Envelope.Point(0).Flags |= ZEnvelopePoint::kFixedY;
  Envelope.Point(1).Flags |= ZEnvelopePoint::kFixedY;
  Envelope.MinY = -1.0;
  Envelope.AddPoint(ZEnvelopePoint(0.25, 1.0, 0.0));
  Envelope.AddPoint(ZEnvelopePoint(0.75, -1.0, 0.0));
  Envelope.SortPoints();
  Envelope.SyncParameterPoints();
  // Stepped again after the edit, so a count taken while the points were changing no longer
  // matches.
  Envelope.StepChangeCounter();
}

void ZSignalGenerator::ResetModulationSources() {
  ResetShapeEnvelope();
  CustomSample = false;
  std::fill(std::begin(CustomSampleTable), std::end(CustomSampleTable), 0.0f);
  StepItemCount = 8;
  StepBaseLowest = true;
  StepQuantization = 1;
  std::fill(std::begin(Types), std::end(Types), 0);
  Fundamental = 1.0;
  TransformEnable = false;
  AmplitudeTransformEnable = false;
  {
    // All three envelopes share one lock; this block frees it before it is taken again for
    // AmplitudeTransform.
    const ZLockGuard hold(Transform.Lock, true, 1);
    Transform.DeletePoints();
    Transform.StepChangeCounter();
    Transform.ResetToLine(0.0, 1.0);
  }
  const ZLockGuard hold(AmplitudeTransform.Lock, true, 1);
  AmplitudeTransform.DeletePoints();
  AmplitudeTransform.StepChangeCounter();
  // The minimums drop to -1 before the line is laid, because the line starts at -1.
  AmplitudeTransform.MinX = -1.0;
  AmplitudeTransform.MinY = -1.0;
  AmplitudeTransform.ResetToLine(-1.0, 1.0);
}

void ZSignalGenerator::Reset() {
  {
    // What a block renders from; null only in the constructor.
    ZLockGuard guard(Lock, true, 1);
    Mode = kModeNormal;
    ResetModulationSources();
    // Field by field, as the bound parameters write them.
    const ZShapeSettings defaults;
    CopyShared(RenderSettings, defaults);
    CopyShared(Settings, defaults);
    Count = 32;
    const uint32_t draw = ZRandomState::Draw();
    // The seed is never 0xFFFFFFFF; that one draw becomes 0.
    Seed = draw == 0xFFFFFFFFu ? 0 : draw;
    SamplePosition = 0.2;
    SampleAveraging = 1.0;
    DetectionMode = 2;
    SampleAvailable = false;
    SampleBuffer.Clear();
    PeriodBuffer.Clear();
    std::fill(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), 0.0f);
    std::fill(std::begin(SamplePhases), std::end(SamplePhases), 0.0f);
    CurrentHarmonics = ZHarmonicsRecord();
    EditedHarmonics = ZHarmonicsRecord();
    // Takes Lock again while this scope holds it, so the lock must let its own thread re-enter.
    SaveAsHostState();
  }
  // Outside the scope, so the render starts without this function's hold on Lock.
  RenderTable();
}

namespace {

template <typename T>
void CopyField(T& to, const T& from) {
  // Relaxed atomics keep each single value whole for a concurrent reader, but not the set: without
  // Lock it may see old and new fields mixed. The const_cast only satisfies atomic_ref; the source
  // is just loaded.
  std::atomic_ref<T>(to).store(std::atomic_ref<T>(const_cast<T&>(from)).load(std::memory_order_relaxed),
                               std::memory_order_relaxed);
}

template <typename T, size_t N>
void CopyFields(T (&to)[N], const T (&from)[N]) {
  for (size_t i = 0; i < N; ++i) CopyField(to[i], from[i]);
}

// Every field is named below.
static_assert(sizeof(ZShapeSettings) == 58 * sizeof(double));
static_assert(sizeof(ZHarmonicsRecord) == 2 * ZHarmonicsRecord::kCount * sizeof(float) + 10 * sizeof(double));

}  // namespace

void ZSignalGenerator::CopyShared(ZShapeSettings& to, const ZShapeSettings& from) {
  for (double ZShapeSettings::*field : {&ZShapeSettings::Shape, &ZShapeSettings::EnvelopeDepth,
                                        &ZShapeSettings::StepDepth, &ZShapeSettings::Smoothness,
                                        &ZShapeSettings::CustomDepth, &ZShapeSettings::Phase, &ZShapeSettings::Skew,
                                        &ZShapeSettings::FullSkew, &ZShapeSettings::Halve,
                                        &ZShapeSettings::PostScale, &ZShapeSettings::PostAdd})
    CopyField(to.*field, from.*field);
  CopyFields(to.Harmonic, from.Harmonic);
  CopyFields(to.HarmonicPhase, from.HarmonicPhase);
  CopyFields(to.Steps, from.Steps);
  // Both flags share one padded 8-byte slot beside 57 doubles, so a further bool would leave the
  // size checked by the static_assert unchanged and has to be added here by hand.
  CopyField(to.PostEnable, from.PostEnable);
  CopyField(to.PostWrap, from.PostWrap);
}

void ZSignalGenerator::CopyShared(ZHarmonicsRecord& to, const ZHarmonicsRecord& from) {
  CopyFields(to.Magnitudes, from.Magnitudes);
  CopyFields(to.Phases, from.Phases);
  for (double ZHarmonicsRecord::*field :
       {&ZHarmonicsRecord::Harmonicity, &ZHarmonicsRecord::Slope, &ZHarmonicsRecord::Fullness,
        &ZHarmonicsRecord::FundamentalMinimum, &ZHarmonicsRecord::SampleRatio, &ZHarmonicsRecord::Sharpen,
        &ZHarmonicsRecord::Noise, &ZHarmonicsRecord::Clean, &ZHarmonicsRecord::Compress,
        &ZHarmonicsRecord::Harmonize})
    CopyField(to.*field, from.*field);
}

void ZSignalGenerator::SaveAsHostState() {
  // Null only while the constructor's Reset runs, before anyone renders.
  ZLockGuard guard(Lock, true, 1);
  CopyShared(RenderSettings, Settings);
  CopyShared(CurrentHarmonics, EditedHarmonics);
}

void ZSignalGenerator::PostOnce(EventId id) {
  ZGlobalLock lock;
  ZEvent<ZSignalGeneratorPayload>& event = events_[id];
  // Skipped if nobody listens or one is still queued, so repeated calls before delivery yield one
  // event. The global lock covers both the check and the queuing.
  if (event.ListenerCount() == 0 || event.PendingCount() > 0) return;
  ZSignalGeneratorPayload payload{nullptr, this, 0};
  event.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
}

void ZSignalGenerator::PostPendingEvents() {
  // The exchange reads and clears in one step, so a notice raised afterwards is kept for the next
  // call.
  if (tableRenderedNotice_.exchange(false, std::memory_order_acq_rel)) PostOnce(kTableRenderedEvent);
  uint64_t notices = changeNotices_.exchange(0, std::memory_order_acq_rel);
  // Bit n stands for event n: notices of 5 (binary 101) post events 0 and 2.
  for (int32_t id = 0; notices != 0; ++id, notices >>= 1)
    if ((notices & 1) != 0) PostOnce(static_cast<EventId>(id));
}

void ZSignalGenerator::PostPositionChanged() {
  // Checked first, which spares the global lock while no position is shown.
  if (ShowHighlightPosition.load(std::memory_order_relaxed)) PostOnce(kPositionChangedEvent);
}

void ZSignalGenerator::OnPresetLoaded() {
  RenderRequested.store(true, std::memory_order_release);
  HarmonicsChanged = true;
  PostOnce(kPresetLoadedEvent);
}

void ZSignalGenerator::PresetAppliedListener(ZPresetManagerPayload*) { OnPresetLoaded(); }

void ZSignalGenerator::AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager) {
  presets_ = std::move(manager);
  // A null manager just drops the previous one.
  if (!presets_) return;
  presets_->SetType(this, "ZSignalGenerator", "");
  presets_->SettingsChanged().AddListener(this, &ZSignalGenerator::PresetAppliedListener);
}
