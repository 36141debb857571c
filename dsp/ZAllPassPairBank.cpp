/*
 * Turns one row of a fixed table into the coefficients of eight all-pass sections and lets callers
 * read the same numbers back. Design and both accessors share one lookup, so the reported values
 * are those the sections are designed from. The table groups pairs by chain while the bank
 * interleaves the chains, and that lookup converts between the two orders.
 */
#include "dsp/ZAllPassPairBank.h"

#include <algorithm>

namespace {

struct AllPassPair {
  double frequency;
  double q;
};

// Per row: chain one's four pairs, then chain two's.
constexpr AllPassPair kTable[ZAllPassPairBank::kRowCount][ZAllPassPairBank::kSectionCount] = {
    {{11629.519168, 0.089854},
     {13678.52373, 0.282245},
     {10391.091572, 0.365443},
     {72.411621, 0.289566},
     {14284.124297, 0.186869},
     {16529.744963, 0.106929},
     {15265.468762, 0.432385},
     {222.787805, 0.342432}},
    {{3653.41648, 0.581283},
     {14245.116716, 0.410442},
     {90.659485, 0.26767},
     {3269.131597, 0.781633},
     {5442.672761, 0.558864},
     {18588.652068, 0.356319},
     {313.151032, 0.308785},
     {3217.662235, 0.936966}},
    {{3586.494248, 0.576997},
     {13956.144219, 0.407778},
     {88.003961, 0.278659},
     {3450.337761, 0.764502},
     {5114.922844, 0.549216},
     {18717.670741, 0.344937},
     {296.397423, 0.332946},
     {3492.548474, 0.966604}},
    {{3841.563842, 0.573919},
     {13864.172427, 0.427956},
     {202.512405, 0.237361},
     {3045.122682, 0.791918},
     {4423.872157, 0.555974},
     {18558.467804, 0.348683},
     {592.129864, 0.440726},
     {3797.800371, 0.986079}},
};

// The table entry that designs interleaved section `section`: even sections
// take chain one's pairs, odd sections chain two's.
const AllPassPair& Entry(int32_t row, int32_t section) {
  row = std::clamp(row, 0, ZAllPassPairBank::kRowCount - 1);
  // An out-of-range section reads the nearest end, so 8 gives section 7's pair and the index stays
  // inside the row.
  section = std::clamp(section, 0, ZAllPassPairBank::kSectionCount - 1);
  // Halving gives the place within the chain and the parity picks the chain: section 5 reads entry
  // 5 / 2 + 1 * 4 = 6.
  return kTable[row][section / 2 + (section % 2) * 4];
}

}  // namespace

void ZAllPassPairBank::Design(ZAllPassPairBank& bank, int32_t row) {
  for (int32_t i = 0; i < kSectionCount; ++i) {
    const AllPassPair& pair = Entry(row, i);
    bank.sections[i].Design(ZFilterSectionType::AllPass, 0.0, pair.frequency, kDesignRate, pair.q);
  }
}

double ZAllPassPairBank::TableFrequency(int32_t row, int32_t section) { return Entry(row, section).frequency; }

double ZAllPassPairBank::TableQuality(int32_t row, int32_t section) { return Entry(row, section).q; }
