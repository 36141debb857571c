/*
 * Runs two channels through zfilter's two-channel cascade calls and requires the same bits that
 * zkernel::ProcessFilterCascade gives for each channel alone. Chain builds the sections and
 * RandomStates the starting states, and the reference gets its own copies of both. The two blocks
 * of a length pair run in order on the same states, so the second block starts from what the first
 * left behind. Output, states and buffer guards are checked after each block.
 */
#include "dsp/ZFilterTwoChannels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace filter_two_channels_test {

namespace {

using kerneltest::Guarded;
using kerneltest::Random;
using Type = ZFilterSectionType;

// Section types repeat after five, so a chain of nine has two of each type except LowShelf.
// Frequency and the last design argument rise with k, which makes neighbouring sections differ
// even where the type comes round again.
std::vector<ZFilterSection> Chain(int32_t n) {
  const Type types[] = {Type::LowPass, Type::AllPass, Type::HighPass, Type::Peak, Type::LowShelf};
  std::vector<ZFilterSection> sections(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    sections[size_t(k)].Design(types[k % 5], 4.0, 300.0 + 1700.0 * k, 48000.0, 0.6 + 0.1 * k);
  }
  // Set after Design, and only on the first section; the guard keeps an empty chain from being
  // indexed.
  if (n > 0) sections[0].pairable = 1;
  return sections;
}

// One draw of 4 * n values is dealt out four per section: section 2 takes v[8] to v[11]. The same
// seed gives the same states.
std::vector<ZFilterSectionState> RandomStates(int32_t n, uint32_t seed) {
  const std::vector<double> v = Random<double>(4 * n, seed, -0.5, 0.5);
  std::vector<ZFilterSectionState> states(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) states[size_t(k)] = {v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
  return states;
}

// Compares bytes, so 0.0 and -0.0 count as different. The size test comes first because memcmp
// reads a.size() elements from both, and the empty test keeps possible null pointers away from
// memcmp.
bool SameStates(const std::vector<ZFilterSectionState>& a, const std::vector<ZFilterSectionState>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), sizeof(ZFilterSectionState) * a.size()) == 0);
}

// The pointers lead into v itself, so they hold only while v is neither resized nor destroyed.
template <typename T>
std::vector<T*> Pointers(std::vector<T>& v) {
  std::vector<T*> p;
  for (T& x : v) p.push_back(&x);
  return p;
}

// Each channel gets bit for bit what the one-channel cascade gives it
// alone (first channel first), over two successive blocks that carry the
// state, on both block roads and every remainder, in place or not, through
// the arrays and through the pointer lists; nothing outside the blocks is
// written.
TEST(FilterTwoChannels, EachChannelEqualsItsOneChannelCascadeExactly) {
  // The SSE form against the SSE one-channel road.
  const kerneltest::SseSlotsOnly sseSlots;
  // Each pair is two successive block lengths. The first starts with an empty block, which must
  // leave the states as they were for the one-sample block after it.
  const int32_t lengths[][2] = {{0, 1}, {5, 7}, {8, 9}, {10, 11}, {255, 258}, {513, 1030}};
  for (int32_t sectionCount = 0; sectionCount <= 9; ++sectionCount) {
    for (const bool combine : {false, true}) {
      for (const bool indirect : {false, true}) {
        for (const bool inPlace : {false, true}) {
          for (const auto& blocks : lengths) {
            std::vector<ZFilterSection> sections = Chain(sectionCount), refSections = sections;
            // Different seeds for the two channels let a mix-up of their states show.
            std::vector<ZFilterSectionState> s0 = RandomStates(sectionCount, 1), s1 = RandomStates(sectionCount, 2);
            std::vector<ZFilterSectionState> r0 = s0, r1 = s1;
            for (int32_t b = 0; b < 2; ++b) {
              const int32_t n = blocks[b];
              std::vector<float> x0 = Random<float>(n, 10 + n), x1 = Random<float>(n, 20 + n, -4.0f, 4.0f);
              Guarded<float> in0(n, x0), in1(n, x1), out0(n), out1(n);
              float* dst0 = inPlace ? in0.data() : out0.data();
              float* dst1 = inPlace ? in1.data() : out1.data();
              if (indirect) {
                // The lists point at the same sections and states the direct call would use, so
                // the checks below serve both branches.
                std::vector<ZFilterSection*> list = Pointers(sections);
                std::vector<ZFilterSectionState*> l0 = Pointers(s0), l1 = Pointers(s1);
                zfilter::ProcessCascadeIndirectTwoChannels(list.data(), l0.data(), l1.data(), sectionCount, in0.data(),
                                                           in1.data(), dst0, dst1, n, combine);
              } else {
                zfilter::ProcessCascadeTwoChannels(sections.data(), s0.data(), s1.data(), sectionCount, in0.data(),
                                                   in1.data(), dst0, dst1, n, combine);
              }
              std::vector<float> e0(x0.size()), e1(x1.size());
              // Reads x0 and x1, not the guarded inputs, which already hold output when the run is
              // in place.
              zkernel::ProcessFilterCascade(refSections.data(), r0.data(), sectionCount, x0.data(), e0.data(), n,
                                            combine);
              zkernel::ProcessFilterCascade(refSections.data(), r1.data(), sectionCount, x1.data(), e1.data(), n,
                                            combine);
              // Called only when an assertion fails, as the streamed part is not evaluated
              // otherwise.
              const auto where = [&] {
                return testing::Message() << "sections=" << sectionCount << " combine=" << combine
                                          << " indirect=" << indirect << " inPlace=" << inPlace << " n=" << n;
              };
              // An empty block leaves nothing to compare (and data() may be null).
              ASSERT_TRUE(e0.empty() || std::memcmp(dst0, e0.data(), sizeof(float) * e0.size()) == 0) << where();
              ASSERT_TRUE(e1.empty() || std::memcmp(dst1, e1.data(), sizeof(float) * e1.size()) == 0) << where();
              // Checking states per block catches a wrong state even if this block's output is
              // right.
              ASSERT_TRUE(SameStates(s0, r0) && SameStates(s1, r1)) << where();
              ASSERT_TRUE(in0.Intact() && in1.Intact() && out0.Intact() && out1.Intact()) << where();
            }
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace filter_two_channels_test
