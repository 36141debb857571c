#include "plugin/multiband/ZDelayLineSets.h"

void ZDelayLineSets::SetCount(int32_t bands) { bands_.resize(static_cast<size_t>(bands < 0 ? 0 : bands)); }

void ZDelayLineSets::SizeBand(int32_t band, int32_t lines) {
  auto& set = bands_[static_cast<size_t>(band)];
  const auto count = static_cast<size_t>(lines < 0 ? 0 : lines);
  if (set.size() > count) set.resize(count);
  while (set.size() < count) set.push_back(std::make_unique<ZDelayLine>());
}
