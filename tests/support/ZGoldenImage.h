// Pictures against their checked-in goldens (tests/golden/), compared
// pixel by pixel, every channel within a tolerance. The first differing
// pixel and the largest difference are reported. A picture that differs,
// or has no golden, is written beside the test program for a reviewer,
// who can check it in; a matching one is its golden within the tolerance
// and is not written (saving a PNG at the product's best compression cost
// several times the comparison), and an earlier run's written copy of it
// goes, so that what lies beside the program is what failed last.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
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
  const auto writeForReview = [&] { picture.SavePNGFile(zplatform::FromUtf8(written)); };
  const std::string golden = BuiltFile((std::string(goldenDir) + "/" + name).c_str());
  if (!std::filesystem::exists(golden)) {
    writeForReview();
    ADD_FAILURE() << "no golden " << golden << "; the picture is at " << written;
    return;
  }
  ZBitmap expected;
  expected.LoadPNGFile(zplatform::FromUtf8(golden));
  expected.ResolvePalette();
  if (expected.Width() != picture.Width() || expected.Height() != picture.Height()) writeForReview();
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
  if (worst > tolerance) {
    writeForReview();
  } else {
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
  }
  EXPECT_LE(worst, tolerance) << name << " differs from its golden by up to " << worst << ", first at (" << firstX
                              << ", " << firstY << "): " << std::hex << picture.Pixel(firstX, firstY) << " for "
                              << expected.Pixel(firstX, firstY) << std::dec << "; the picture is at " << written;
}

}  // namespace testsupport
