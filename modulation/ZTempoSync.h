// The tempo sync block of a periodic modulator: it lets the modulator run
// at a note length instead of a free rate. Its panel holds the sync switch,
// Length and Type and, by option, Phase, Count and Modify.
//
//   rate  = 2^(length - 7) * typeFactor / count / modify   cycles per whole
//           note (four beats); length "1" is 1, "1 / 4" is 4
//   inc   = rate * bpm / (sampleRate * 240)                 cycles per sample
//   phase = beats * 0.25 * rate + phase offset              while playing
//
// Type factors: Straight 1, Triplets 1.5, Dotted 4/3, Tuplets 1.25 (the
// note lasts the reciprocal: 2/3, 3/4 and 4/5 of the straight note).
//
//   Init                  defines the parameters on the owner by the option
//                         bits; once, after the owner has set the options
//   UpdateRate            recomputes and keeps the rate
//   GetPhaseOffset        Phase's processing value, 0 without the option
//   GetPhaseAndIncrement  with the switch on and a tempo given: writes the
//                         increment; while playing at a known position
//                         also the phase (not wrapped: the caller takes the
//                         fraction). Otherwise the caller's values stay
//   Store                 "Enabled", "Length" (index - 7), "Type", "Phase",
//                         "Count", "Modify"; defaults are left out, so a
//                         missing "Length" loads "1" (index 7), not the
//                         fresh block's "1 / 4". Loading clamps Length to
//                         the table, Type to 0..3 and Count to 1..64, so no
//                         document gives an infinite rate or an index past
//                         the tables; then it updates the rate
//
// UpdateRate and GetPhaseAndIncrement run on the audio thread in the
// owner's per-block update: a few multiplies and one divide, no lock, no
// allocation. Init and Store run on the user-interface thread; the owner
// keeps them apart from the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZIntegerParameter.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZStoreContext.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZTransportInfo.h"

class ZParameterHost;

class ZTempoSync {
 public:
  enum Option : uint8_t {
    kPhaseOption = 0x01,
    kCountOption = 0x02,
    kModifyOption = 0x04,
  };
  static constexpr int32_t kLengthCount = 15;
  static constexpr int32_t kTypeCount = 4;
  static constexpr int32_t kWholeNoteIndex = 7;     // "1"
  static constexpr int32_t kQuarterNoteIndex = 9;   // "1 / 4", a fresh block
  static constexpr int32_t kMaxCount = 64;

  ZTempoSync();
  virtual ~ZTempoSync() = default;
  ZTempoSync(const ZTempoSync&) = delete;
  ZTempoSync& operator=(const ZTempoSync&) = delete;

  void Init(ZParameterHost* owner);
  virtual double UpdateRate();
  virtual double GetPhaseOffset() const;
  void GetPhaseAndIncrement(const ZTransportInfo& transport, double& phase, double& increment,
                            double sampleRate) const;
  void Store(const ZStoreContext& context);

  // The last result of UpdateRate, in cycles per whole note.
  double Rate() const { return rate_; }
  bool IsOn() const { return enabled_ != 0; }
  bool Has(Option option) const { return (Options & option) != 0; }

  // The item texts of the two lists (borrowed by the parameters).
  static const char* const* LengthItems();
  static const char* const* TypeItems();

  ZByteSwitchParameter SyncSwitch;
  ZListParameter Length;
  ZListParameter Type;
  ZPhaseParameter Phase;
  ZIntegerParameter Count;
  ZPercentParameter Modify;
  // Set before Init; the constructor sets the Phase option.
  uint8_t Options = kPhaseOption;
  // Appended to every ID and, after a blank, to the switch's display name.
  ZString Name;

 private:
  ZString IdFor(const char* literal) const;

  double rate_ = 4.0;
  uint8_t enabled_ = 0;
};
