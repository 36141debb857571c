// A picture against its checked-in golden PNG (tests/golden/), every
// channel within a tolerance. The picture is first written beside the
// test program under the golden's name, for a reviewer; a missing golden
// fails and names both files, the first pixel beyond the tolerance is
// named with both values.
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

// goldenDir: relative to the test program's folder (the build passes it).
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
  ASSERT_EQ(expected.Width(), picture.Width()) << written;
  ASSERT_EQ(expected.Height(), picture.Height()) << written;
  int64_t beyond = 0;
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const uint32_t a = picture.Pixel(x, y);
      const uint32_t b = expected.Pixel(x, y);
      bool close = true;
      for (int32_t shift = 0; shift < 32; shift += 8)
        close = close && std::abs(static_cast<int32_t>(a >> shift & 0xFF) - static_cast<int32_t>(b >> shift & 0xFF)) <=
                             tolerance;
      if (!close && beyond++ == 0)
        ADD_FAILURE() << "first pixel beyond " << tolerance << " a channel at (" << x << ", " << y << "): " << std::hex
                      << a << " painted, " << b << " in " << golden << "; the picture is at " << written;
    }
  EXPECT_EQ(beyond, 0) << "pixels beyond the tolerance";
}

}  // namespace testsupport
