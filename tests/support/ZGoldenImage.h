// Pictures against their checked-in goldens (tests/golden/): the picture
// is written beside the test program for a reviewer, then compared pixel
// by pixel, every channel within a tolerance. The first differing pixel
// and the largest difference are reported; a missing golden fails and
// names the written picture, which can be reviewed and checked in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/ZBitmap.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZBuiltFile.h"

namespace testsupport {

// The largest difference of one channel between two pixels.
inline int32_t ChannelDifference(uint32_t a, uint32_t b) {
  int32_t worst = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const int32_t d = std::abs(static_cast<int32_t>(a >> shift & 0xFF) - static_cast<int32_t>(b >> shift & 0xFF));
    worst = d > worst ? d : worst;
  }
  return worst;
}

// `goldenDir` is the golden folder relative to the test program.
inline void ExpectMatchesGolden(const ZBitmap& picture, const char* goldenDir, const std::string& name,
                                int32_t tolerance = 2) {
  const std::string written = BuiltFile(name.c_str());
  picture.SavePNGFile(zplatform::FromUtf8(written));
  const std::string golden = BuiltFile((std::string(goldenDir) + "/" + name).c_str());
  if (!std::filesystem::exists(golden)) {
    ADD_FAILURE() << "no golden " << golden << "; the picture is at " << written;
    return;
  }
  ZBitmap expected;
  expected.LoadPNGFile(zplatform::FromUtf8(golden));
  expected.ResolvePalette();
  ASSERT_EQ(expected.Width(), picture.Width()) << name << "; the picture is at " << written;
  ASSERT_EQ(expected.Height(), picture.Height()) << name << "; the picture is at " << written;
  int32_t worst = 0, firstX = -1, firstY = -1;
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const int32_t d = ChannelDifference(picture.Pixel(x, y), expected.Pixel(x, y));
      if (d > tolerance && firstX < 0) {
        firstX = x;
        firstY = y;
      }
      worst = d > worst ? d : worst;
    }
  EXPECT_LE(worst, tolerance) << name << " differs from its golden by up to " << worst << ", first at (" << firstX
                              << ", " << firstY << "): " << std::hex << picture.Pixel(firstX, firstY) << " for "
                              << expected.Pixel(firstX, firstY) << std::dec << "; the picture is at " << written;
}

}  // namespace testsupport
