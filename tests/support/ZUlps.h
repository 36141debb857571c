// Distances in units in the last place, for the tests that hold a result
// to an accuracy bound against a long double reference.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace testsupport {

// The distance of value from the exact result, in units in the last place
// of T at the exact result (the subnormal spacing below the normal range).
template <typename T>
long double Ulps(T value, long double exact) {
  constexpr int kDigits = std::numeric_limits<T>::digits;
  constexpr int kLowest = std::numeric_limits<T>::min_exponent - kDigits;
  if (std::isnan(value) || std::isnan(exact)) return std::isnan(value) && std::isnan(exact) ? 0.0L : INFINITY;
  if (std::isinf(exact) || std::isinf(value)) return value == exact ? 0.0L : INFINITY;
  int e = 0;
  frexpl(exact, &e);
  const long double ulp = ldexpl(1.0L, std::max(e - kDigits, kLowest));
  return fabsl(static_cast<long double>(value) - exact) / ulp;
}

}  // namespace testsupport

namespace testsupport {

// The distance of value from a reference result, in units in the last
// place of T at the larger of |reference| and scale: for results whose
// error follows the size of the terms that made them (a sum that cancels,
// a curve's value range) rather than the result itself.
template <typename T>
long double UlpsAtScale(T value, long double reference, long double scale) {
  if (std::isnan(value) || std::isnan(reference)) return std::isnan(value) && std::isnan(reference) ? 0.0L : INFINITY;
  if (std::isinf(value) || std::isinf(reference)) return value == reference ? 0.0L : INFINITY;
  constexpr int kDigits = std::numeric_limits<T>::digits;
  constexpr int kLowest = std::numeric_limits<T>::min_exponent - kDigits;
  int e = 0;
  frexpl(std::max(fabsl(reference), fabsl(scale)), &e);
  const long double ulp = ldexpl(1.0L, std::max(e - kDigits, kLowest));
  return fabsl(static_cast<long double>(value) - reference) / ulp;
}

}  // namespace testsupport
