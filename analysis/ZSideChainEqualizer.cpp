#include "analysis/ZSideChainEqualizer.h"

#include "core/ZLock.h"

namespace {

constexpr double kMinGainScale = 1e-10;
constexpr double kListenRateLimit = 0.499;

}  // namespace

void ZSideChainEqualizer::Update() {
  if (SampleRate < 1.0) return;
  ZLockGuard guard(Lock);
  UpdateCutFilters();
  SectionCount = 0;

  int32_t first = 0;
  int32_t last = BandCount() - 1;
  if (IsListeningToBand()) {
    const int32_t band = ListenBand > last ? last : ListenBand;
    first = last = band < 0 ? 0 : band;
  }
  // A band list shorter than the band count designs the bands it has.
  if (last > Bands.Count() - 1) last = Bands.Count() - 1;

  bool difference = false;
  if (ListenBandPass) {
    if (Sections.Count() < 1) Sections.SetCount(1, false);
    ZEqSection& record = Sections[0];
    ZClearSectionDesign(record.Section);
    const double limit = kListenRateLimit * SampleRate;
    const double frequency = ListenFrequency < limit ? ListenFrequency : limit;
    record.Section.Design(ZFilterSectionType::BandPass, 0.0, frequency, SampleRate,
                          ZEqBand::QualityOfWidth(ListenWidth));
    record.Left = 1;
    record.Right = 1;
    SectionCount = 1;
  } else if (GainScale - kMinGainScale > 0.0) {
    for (int32_t i = first; i <= last; ++i) {
      const ZEqBand& band = Bands[i];
      if (!band.Enabled || band.Mute) continue;
      if (ChannelCount >= 2 && (!band.L || !band.R)) difference = true;
      DesignBand(band, Sections, SectionCount, GainScale);
    }
  }
  GraphChanged.store(true);
  StereoDifference = difference;
  MarkChanged();
}
