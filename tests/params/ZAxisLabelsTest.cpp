/*
 * Checks two axis label formatters on the same inputs: one reads x as a base-ten exponent of a
 * frequency, the other as plain decibels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "params/ZAxisLabels.h"

namespace axis_labels_test {

namespace {

TEST(ZAxisLabelsTest, LabelTexts) {
  struct Row {
    double x;
    const char16_t* frequency;
    const char16_t* decibels;
  };
  // 1000 still prints in Hz while 15000 prints in kHz, and zero decibels has no sign.
  const Row rows[] = {
      {std::log10(1000.0), u"1000 Hz", u"+3.00 dB"},
      {std::log10(20.0), u"20.00 Hz", u"+1.30 dB"},
      {0.0, u"1.000 Hz", u"0.00 dB"},
      {-1.0, u"0.1000 Hz", u"-1.00 dB"},
      {std::log10(15000.0), u"15.0 kHz", u"+4.18 dB"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FormatLogFrequencyLabel(row.x).ToU16(), row.frequency) << row.x;
    EXPECT_EQ(FormatDecibelLabel(row.x).ToU16(), row.decibels) << row.x;
  }
}

}  // namespace

}  // namespace axis_labels_test
