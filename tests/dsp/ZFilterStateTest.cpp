// The sliding-window maximum against a plain search over the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dsp/ZFilterState.h"
#include "tests/support/ZSignal.h"

namespace filter_state_test {

TEST(ZFilterState, PushGivesTheMaximumOfTheLastNValues) {
  const std::vector<float> in = testsupport::Noise(3000, 4);
  for (const int32_t n : {1, 2, 3, 7, 64, 101}) {
    ZFilterState state;
    state.Resize(n, false);
    for (size_t i = 0; i < in.size(); ++i) {
      // Before the first n pushes: the maximum of the values pushed so far.
      const size_t from = i + 1 >= static_cast<size_t>(n) ? i + 1 - static_cast<size_t>(n) : 0;
      const float expected = *std::max_element(in.begin() + static_cast<std::ptrdiff_t>(from),
                                   in.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      ASSERT_EQ(state.Push(in[i]), expected) << "n " << n << " at " << i;
    }
  }
}

TEST(ZFilterState, ResizeResetsOnlyOnAChangeOrWhenForced) {
  ZFilterState state;
  state.Resize(0, false);
  EXPECT_EQ(state.Length(), 1);
  state.Resize(4, false);
  state.Push(3.0f);
  state.Push(1.0f);
  state.Resize(4, false);  // unchanged: the history stays
  EXPECT_EQ(state.Push(0.5f), 3.0f);
  state.Resize(4, true);
  EXPECT_EQ(state.Position(), 0);
  EXPECT_EQ(state.QueueCount(), 1);
  EXPECT_EQ(state.BackValue(), ZFilterState::kEmptyValue);
  EXPECT_EQ(state.Push(-1.0f), -1.0f);  // the zeroed ring holds no candidates
}

}  // namespace filter_state_test
