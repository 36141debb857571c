// Codes and stem formats of the AAX layer, and the handles that stand in
// for host objects that are missing.
#include <gtest/gtest.h>

#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxController.h"
#include "hosts/aax/AaxTypes.h"
#include "hosts/aax/AaxViewContainer.h"

namespace aax_types_test {

namespace {

using namespace aax;

// The first character lands in the highest byte, so a code reads left to right in hex: D, R, V, K
// are 0x44, 0x52, 0x56, 0x4B and give 0x4452564B.
TEST(AaxTypes, FourCharCodesAreBigEndian) {
  // Checked at compile time, which also keeps FourChar usable in constant expressions.
  static_assert(FourChar("DRVK") == 0x4452564Bu);
  EXPECT_EQ(kManufacturerId, 0x4452564Bu);
  EXPECT_EQ(kProductId, 0x536F6C6Du);
  EXPECT_EQ(kStateChunkId, 0x566F7271u);
  EXPECT_EQ(kBaseChunkId, 0x656C636Bu);
  // High-bit characters must not sign-extend into the other bytes.
  EXPECT_EQ(FourChar("\xff\x01\x02\x03"), 0xFF010203u);
}

TEST(AaxTypes, StemFormatsByChannelCount) {
  // One channel count with the format each lookup must return; kStemNone marks a count that lookup
  // has no format for.
  struct Case {
    int32_t channels;
    StemFormat standard;
    StemFormat ambisonic;
  };
  // The low 16 bits of a format hold its channel count, the high 16 bits tell layouts apart:
  // 0x000B0007 has 7 channels, 0x00130010 has 16. Four channels is the one row where both lookups
  // succeed, with different codes.
  const Case cases[] = {
      {0, kStemNone, kStemNone},          {1, 0x00000001u, kStemNone}, {2, 0x00010002u, kStemNone},
      {3, 0x00020003u, kStemNone},        {4, 0x00040004u, 0x000E0004u}, {5, 0x00050005u, kStemNone},
      {6, 0x00060006u, kStemNone},        {7, 0x000B0007u, kStemNone}, {8, 0x000C0008u, kStemNone},
      {9, kStemNone, 0x00120009u},        {16, kStemNone, 0x00130010u}, {-1, kStemNone, kStemNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    EXPECT_EQ(StandardStemFormat(c.channels), c.standard);
    EXPECT_EQ(AmbisonicStemFormat(c.channels), c.ambisonic);
    // Skipped for kStemNone, which counts 0 channels and would not match rows such as 9 or -1.
    if (c.standard != kStemNone) {
      EXPECT_EQ(StemChannelCount(c.standard), c.channels);
    }
    if (c.ambisonic != kStemNone) {
      EXPECT_EQ(StemChannelCount(c.ambisonic), c.channels);
    }
  }
  EXPECT_EQ(kStemNone, 0xFF9C0000u);
  EXPECT_EQ(StemChannelCount(kStemNone), 0);
}

TEST(AaxTypes, UnboundHandlesAnswerNoObjectAndLeaveOutValues) {
  HostController controller;
  // A non-zero start value, so that a failing call which zeroed its output would show below.
  float rate = 7.0f;
  StemFormat format = kStemNone;
  EXPECT_EQ(controller.GetSampleRate(&rate), kErrorNoObject);
  EXPECT_EQ(controller.GetInputStemFormat(&format), kErrorNoObject);
  EXPECT_EQ(controller.SetSignalLatency(10), kErrorNoObject);
  EXPECT_EQ(controller.PostSetValueRequest("0", 0.5), kErrorNoObject);
  EXPECT_EQ(rate, 7.0f);
  EXPECT_EQ(format, kStemNone);

  HostTransport transport;
  double tempo = -1.0;
  int64_t sample = -1;
  // Starts true because a cleared flag would be false.
  bool looping = true;
  int64_t start = 5, end = 6;
  EXPECT_EQ(transport.GetTempo(&tempo), kErrorNoObject);
  EXPECT_EQ(transport.GetSampleLocation(&sample), kErrorNoObject);
  EXPECT_EQ(transport.GetLoopPosition(&looping, &start, &end), kErrorNoObject);
  EXPECT_EQ(tempo, -1.0);
  EXPECT_EQ(sample, -1);
  EXPECT_TRUE(looping);

  ViewContainer view;
  uint32_t modifiers = 9;
  // These three return no error code, so an unbound view answers with neutral values instead.
  EXPECT_FALSE(view.IsBound());
  EXPECT_EQ(view.GetType(), kViewContainerNone);
  EXPECT_EQ(view.GetPtr(), nullptr);
  EXPECT_EQ(view.GetModifiers(&modifiers), kErrorNoObject);
  EXPECT_EQ(view.SetViewSize(ViewSize{1.0f, 2.0f}), kErrorNoObject);
  EXPECT_EQ(view.HandleParameterMouseDown("0", 0), kErrorNoObject);
  EXPECT_EQ(modifiers, 9u);
}

}  // namespace

}  // namespace aax_types_test
