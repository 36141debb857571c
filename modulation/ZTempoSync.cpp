/*
 * Turns a note length and type, with optional count and modify factors, into a cached rate in
 * cycles per whole note, then combines that rate with the host's tempo and beat position into a
 * phase and a per-sample increment. Options and Name have to be set before Init, which reads both.
 * A changed length, type, count or modify value reaches GetPhaseAndIncrement only through
 * UpdateRate, which Init and a loading Store call themselves; the phase offset is read afresh.
 */
#include "modulation/ZTempoSync.h"

#include <algorithm>
#include <memory>

#include "params/ZStoreParameter.h"
#include "params/ZUnitValues.h"
#include "plugin/ZSyncBase.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreValues.h"

namespace {

// Entry i pairs with kTempoSyncLengthFactors[i]: index 9, "1 / 4", has factor 4.
const char* const kTempoSyncLengthItems[ZTempoSync::kLengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const kTempoSyncTypeItems[ZTempoSync::kTypeCount] = {"Straight", "Triplets", "Dotted", "Tuplets"};

// Cycles per whole note of each length: 2^(index - 7).
constexpr double kTempoSyncLengthFactors[ZTempoSync::kLengthCount] = {
    1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 128.0};
// A dotted note lasts 3/2 of the straight one, so its rate is 4/3 of the
// straight rate, not 2/3.
constexpr double kTempoSyncTypeFactors[ZTempoSync::kTypeCount] = {1.0, 1.5, 4.0 / 3.0, 1.25};

// One whole note is four beats: cycles per sample = rate * bpm / 4 / 60 / sr.
constexpr double kBeatsPerMinuteToWholeNotesPerSecond = 1.0 / 240.0;
// Also the default that Store uses, so changing it changes what a document without "Phase" loads.
constexpr double kDefaultPhase = 0.25;
constexpr double kDefaultModify = 1.0;

std::unique_ptr<ZNumericValue> TempoSyncPhaseValue() {
  return std::make_unique<ZPhaseValue>(ZValueReference(kDefaultPhase), 0.0, 1.0);
}
// Plain = 0.5 + n^2: the finer steps lie just above the exact tempo.
std::unique_ptr<ZNumericValue> TempoSyncModifyValue() {
  // The lower bound of 0.5 keeps UpdateRate's divisor above zero; the default 1.0 sits at n =
  // sqrt(0.5), about 0.707.
  return std::make_unique<ZSquaredPercentValue>(ZValueReference(kDefaultModify), 0.5, 1.5);
}

}  // namespace

ZTempoSync::ZTempoSync() : Phase(TempoSyncPhaseValue()), Modify(TempoSyncModifyValue()) {
  SyncSwitch.BindValue(&enabled_);
}

const char* const* ZTempoSync::LengthItems() { return kTempoSyncLengthItems; }
const char* const* ZTempoSync::TypeItems() { return kTempoSyncTypeItems; }

ZString ZTempoSync::IdFor(const char* literal) const {
  ZString id(literal);
  // Keeps the IDs of differently named blocks on one owner apart: Name "2" makes "synctype2".
  id.Append(Name);
  return id;
}

void ZTempoSync::Init(ZParameterHost* owner) {
  InitSyncSwitch(SyncSwitch, owner, Name);

  Length.InitList(owner, ZString("Length"), IdFor("synclength__"),
                  ZString("<name>Length</name> defines the note length to be used."), kQuarterNoteIndex);
  Length.Value().SetItems(kTempoSyncLengthItems, kLengthCount);

  Type.InitList(owner, ZString("Type"), IdFor("synctype"),
                ZString("<name>Type</name> defines the note type, such as straight notes or triplets, to be used. "
                        "Together the <reference>Length</reference> and <reference>Type</reference> determine the "
                        "actual time/delay. <p><example>Example: '1/4 Straight' at 120 bpm = a delay of 500 ms, "
                        "'1/4 Triplet' at 160 bpm = a delay of 281.25 ms.</example>"),
                0);
  Type.Value().SetItems(kTempoSyncTypeItems, kTypeCount);

  // Optional parameters are defined only if their bit is set, and the other methods test the same
  // bit before using them, so Options must not change after Init.
  if (Has(kPhaseOption)) {
    Phase.InitContinuous(owner, ZString("Phase"), IdFor("syncphase"),
                         ZString("<name>Phase</name> defines the phase offset of the to-host synchronization."));
  }
  if (Has(kModifyOption)) {
    Modify.InitContinuous(owner, ZString("Modify"), IdFor("syncmodify"),
                          ZString("<name>Modify</name> lets you change the sync time, so that it may not be accurate "
                                  "anymore. This can be very musical, since a little inaccuracy is generally quite "
                                  "natural."));
  }
  if (Has(kCountOption)) {
    Count.Init(owner, ZString("Count"), IdFor("synccount"),
               ZString("<name>Count</name> defines the number of the units, hence multiplies of the sync length."), 1,
               kMaxCount, 1);
  }
  UpdateRate();
}

double ZTempoSync::UpdateRate() {
  // Every writer keeps the indices in their tables and Count at 1 or more;
  // the clamps only make that visible here (two compares each).
  const int32_t length = std::clamp(Length.Get(), 0, kLengthCount - 1);
  const int32_t type = std::clamp(Type.Get(), 0, kTypeCount - 1);
  // Index 9 with Triplets gives 4 * 1.5 = 6 cycles per whole note; a count of 3 then makes the
  // cycle three times as long, a rate of 2.
  double rate = kTempoSyncLengthFactors[length] * kTempoSyncTypeFactors[type];
  if (Has(kCountOption)) rate /= static_cast<double>(std::max(Count.Get(), 1));
  if (Has(kModifyOption)) rate /= Modify.Processing();
  rate_ = rate;
  return rate;
}

double ZTempoSync::GetPhaseOffset() const { return Has(kPhaseOption) ? Phase.Processing() : 0.0; }

void ZTempoSync::GetPhaseAndIncrement(const ZTransportInfo& transport, double& phase, double& increment,
                                      double sampleRate) const {
  // The negated comparison also rejects a NaN sample rate. A tempo of 0 passes and gives an
  // increment of 0.
  if (!IsOn() || transport.Tempo < 0.0 || !(sampleRate > 0.0)) return;
  // Rate 4 at 120 bpm and 48000 Hz: 4 * 120 / 240 / 48000 is 1 / 24000, a cycle of half a second.
  increment = rate_ * transport.Tempo * kBeatsPerMinuteToWholeNotesPerSecond / sampleRate;
  // While stopped, the increment is already written but the phase is untouched, so the caller can
  // run on at the synced speed.
  if (!transport.IsPlaying() || transport.PPQPosition < 0.0) return;
  // Taken from the absolute position, so the phase follows a jump in the host: beat 2.5 at rate 4
  // with offset 0.25 gives 2.75.
  phase = transport.PPQPosition * 0.25 * rate_ + GetPhaseOffset();
}

void ZTempoSync::Store(const ZStoreContext& context) {
  const bool saving = context.IsSaving();
  StoreBool(context, ZHashedName("Enabled"), enabled_, false);

  // Stored relative to the whole note: "1 / 4" saves 2 and "4" saves -2.
  int32_t length = Length.Get() - kWholeNoteIndex;
  StoreInt(context, ZHashedName("Length"), length, 0);
  int32_t type = Type.Get();
  StoreInt(context, ZHashedName("Type"), type, 0);
  if (!saving) {
    // Widened before the offset, so that no stored number overflows.
    const int64_t index = int64_t{length} + kWholeNoteIndex;
    Length.Value().StoreRaw(static_cast<int32_t>(std::clamp<int64_t>(index, 0, kLengthCount - 1)));
    Type.Value().StoreRaw(std::clamp(type, 0, kTypeCount - 1));
  }

  if (Has(kPhaseOption)) StoreParameter(context, ZHashedName("Phase"), Phase, kDefaultPhase);
  if (Has(kCountOption)) {
    int32_t count = Count.Get();
    StoreInt(context, ZHashedName("Count"), count, 1);
    if (!saving) Count.Value().StoreRawValue(std::clamp(count, 1, kMaxCount));
  }
  if (Has(kModifyOption)) StoreParameter(context, ZHashedName("Modify"), Modify, kDefaultModify);

  // Comes last, since the rate depends on the values loaded above.
  if (!saving) UpdateRate();
}
