#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "dsp/expression/ZExpressionParser.h"
#include "settings/ZSettingsTree.h"

namespace expression_evaluation_test {

namespace {

// The names of the trim module's per-channel variable sets, in order.
const char* const kTrimNames[] = {"x", "x1", "x2", "x3", "x4", "y1", "y2", "y3", "y4", "p1", "p2", "SR", "N"};
constexpr int32_t kTrimNameCount = 13;
const char* const kTrimFormula = "0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2";

// A set of the trim layout whose values are base, base + 1, ...
void FillTrimSet(ZExpressionVariables& set, double base) {
  set.ReserveValues(kTrimNameCount);
  for (int32_t i = 0; i < kTrimNameCount; ++i) set.Add(ZString(kTrimNames[i]), base + i);
}

double TrimByHand(const double* v) { return 0.3 * v[0] + 0.2 * v[1] - 0.3 * v[2] - 0.1 * v[5] + 0.4 * v[6]; }

TEST(ZExpressionVariables, AddGrowsOneTwoThenPowersOfTwo) {
  ZExpressionVariables set;
  const int32_t capacities[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t i = 0; i < 9; ++i) {
    double* slot = set.Add(ZString("v"), i * 0.5);
    EXPECT_EQ(slot, set.Values() + i);
    EXPECT_EQ(set.ValueCapacity(), capacities[i]) << i;
    EXPECT_EQ(set.ValueCount(), i + 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(set.Values()) % 32, 0u);
  }
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(set.Value(i), i * 0.5);
  // Duplicates are kept; lookups find the first, ignoring case.
  EXPECT_EQ(set.NameCount(), 9);
  EXPECT_EQ(set.Find(ZString("V")), 0);
  EXPECT_EQ(set.Find(ZString("w")), -1);
}

TEST(ZExpressionVariables, ReservedValuesKeepSlotPointersUntilTheRoomIsUsedUp) {
  // Room for nine: the tenth Add moves the values.
  ZExpressionVariables short9;
  short9.ReserveValues(9);
  EXPECT_EQ(short9.ValueCapacity(), 9);
  EXPECT_EQ(short9.ValueCount(), 9);
  EXPECT_EQ(short9.NameCount(), 0);
  std::vector<double*> slots;
  for (int32_t i = 0; i < 9; ++i) slots.push_back(short9.Add(ZString(kTrimNames[i]), i));
  EXPECT_EQ(short9.Values(), slots[0]);
  short9.Add(ZString(kTrimNames[9]), 9);
  EXPECT_NE(short9.Values(), slots[0]);
  EXPECT_EQ(short9.ValueCapacity(), 16);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(short9.Value(i), i);

  // Room for the whole layout: every slot stays where Add put it.
  ZExpressionVariables full;
  full.ReserveValues(kTrimNameCount);
  std::vector<double*> kept;
  for (int32_t i = 0; i < kTrimNameCount; ++i) kept.push_back(full.Add(ZString(kTrimNames[i]), 0.0));
  for (int32_t i = 0; i < kTrimNameCount; ++i) EXPECT_EQ(kept[i], full.Values() + i);
  EXPECT_EQ(full.ValueCapacity(), kTrimNameCount);
}

TEST(ZExpressionEvaluation, OneTreeReadsWhicheverSetOfItsLayoutItIsGiven) {
  ZExpressionVariables first, second;
  FillTrimSet(first, 1.0);
  FillTrimSet(second, -20.0);
  const auto tree = ZParseExpression(ZString(kTrimFormula), first);
  EXPECT_NEAR(tree->Evaluate(first), TrimByHand(first.Values()), 1e-12);
  EXPECT_NEAR(tree->Evaluate(second), TrimByHand(second.Values()), 1e-12);
  // Values written through a slot are read at the next evaluation; names
  // match whatever their case.
  second.Values()[1] = 100.0;
  EXPECT_NEAR(tree->Evaluate(second), TrimByHand(second.Values()), 1e-12);
  const auto counter = ZParseExpression(ZString("sr*n"), first);
  EXPECT_EQ(counter->Evaluate(second), (-20.0 + 11) * (-20.0 + 12));
}

TEST(ZExpressionEvaluation, ThreadsEvaluateOneTreeWithTheirOwnSets) {
  constexpr int kThreads = 4;
  ZExpressionVariables layout;
  FillTrimSet(layout, 0.0);
  const auto tree = ZParseExpression(ZString(kTrimFormula), layout);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ZExpressionVariables own;
      FillTrimSet(own, 10.0 * t);
      for (int i = 0; i < 20000; ++i) {
        own.Values()[0] = i;
        if (tree->Evaluate(own) != TrimByHand(own.Values())) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << t;
}

// The framework random state before a draw of all ones: the inverse of one
// step, (s - 11) / multiplier modulo 2^48.
uint64_t StateBeforeAllOnesDraw() {
  uint64_t inverse = 1;  // Newton's iteration for the odd multiplier's inverse
  for (int i = 0; i < 6; ++i) inverse *= 2 - ZRandomState::kMultiplier * inverse;
  const uint64_t after = 0xFFFFFFFFull << 16;
  return ((after - ZRandomState::kIncrement) * inverse) & ZRandomState::kMask;
}

TEST(ZExpressionEvaluation, RandDrawsTheLastOperandFirst) {
  ZExpressionVariables none;
  constexpr uint64_t kSeed = 0x123456789ABCull;
  ZRandomState::Set(kSeed);
  const double d1 = ZRandomState::Draw() / 4294967295.0;
  const double d2 = ZRandomState::Draw() / 4294967295.0;
  ZRandomState::Draw();
  const uint64_t afterThree = ZRandomState::Get();

  const auto difference = ZParseExpression(ZString("rand(1)-rand(1)"), none);
  ZRandomState::Set(kSeed);
  EXPECT_EQ(difference->Evaluate(none), d2 - d1);

  // A conditional evaluates all three operands, the third first.
  const auto conditional = ZParseExpression(ZString("rand(8)>=0?rand(2):rand(4)"), none);
  ZRandomState::Set(kSeed);
  EXPECT_EQ(conditional->Evaluate(none), 2 * d2);
  EXPECT_EQ(ZRandomState::Get(), afterThree);

  // A draw of all ones counts as 0: the result never reaches the bound.
  const auto single = ZParseExpression(ZString("rand(5)"), none);
  ZRandomState::Set(StateBeforeAllOnesDraw());
  EXPECT_EQ(single->Evaluate(none), 0.0);
  ZRandomState::Set(StateBeforeAllOnesDraw());
  EXPECT_EQ(ZRandomState::Draw(), 0xFFFFFFFFu);
}

}  // namespace

}  // namespace expression_evaluation_test
