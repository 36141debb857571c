#include "plugin/multiband/ZDelayLineSets.h"

void ZDelayLineSets::SetCount(int32_t bands) {
  const int32_t n = bands < 0 ? 0 : bands;
  if (static_cast<size_t>(n) > bands_.size()) bands_.resize(static_cast<size_t>(n));
  // A band taken back into use starts with no lines in use.
  for (int32_t k = count_; k < n; ++k) bands_[static_cast<size_t>(k)].count = 0;
  count_ = n;
}

void ZDelayLineSets::SizeBand(int32_t band, int32_t lines) {
  Band& set = bands_[static_cast<size_t>(band)];
  const int32_t n = lines < 0 ? 0 : lines;
  while (set.lines.size() < static_cast<size_t>(n)) set.lines.push_back(std::make_unique<ZDelayLine>());
  // Lines taken back into use hold audio of an earlier use: start silent.
  for (int32_t j = set.count; j < n; ++j) set.lines[static_cast<size_t>(j)]->Clear();
  set.count = n;
}
