// The product's editor pictures, drawn from a few shapes: the panel, the
// cube and its line strips, the knobs, the meter and the buttons. Every
// picture is a pure function of its name (no clock, no random source), so
// each build makes the same pixels.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/ZBitmap.h"

namespace productart {

struct Picture {
  std::string name;
  int32_t width;
  int32_t height;
  int32_t frames;  // 1 for a still picture
  bool jpeg;       // stored as JPEG colour with a zlib alpha plane
};

// The editor's 31 pictures in the order they are registered: the 24 the
// layout and the builder name, then the active looks of A and B, then the
// big knobs' labels.
inline constexpr int32_t kPictureCount = 31;
const Picture& PictureAt(int32_t index);

// Draws the picture into the bitmap (sized here). Text needs the system's
// fonts; raises ZException when a drawing step fails.
void Draw(const Picture& picture, ZBitmap& out);

}  // namespace productart
