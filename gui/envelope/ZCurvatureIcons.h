// The pictures of the 13 curvature types of envelope points, drawn (not
// stored) as anti-aliased line art on 48 x 48 coverage masks: the curve of
// each type in the box x 3..45, y 45 (value 0) up to 3 (value 1), with a
// dot at the middle of the one-curve types. Integer coverage arithmetic:
// the same masks on every processor.
//
//   DrawCurvatureIcon(mask, type)   mask resized to 48 x 48, cleared, drawn
//   CurvatureIconValue(type, t)     the plotted value of a type at t
//
// Types outside 0..12 leave the mask empty.
#pragma once

#include <cstdint>

class ZAlphaMask;

inline constexpr int32_t kCurvatureTypeCount = 13;
inline constexpr int32_t kCurvatureIconSize = 48;

void DrawCurvatureIcon(ZAlphaMask& mask, int32_t type);
double CurvatureIconValue(int32_t type, double t);
