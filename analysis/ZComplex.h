// A complex number of two doubles, with the in-place division the
// equalizer's response evaluates its sections with.
#pragma once

struct ZComplex {
  // Smith's division of this number by d: no overflow of c^2 + d^2.
  // A divisor part that is 0 or not a number where the method divides by
  // it raises ZException "Complex division by zero." (code 0) and leaves
  // the number unchanged. Cost: one division, a few multiplies and adds.
  ZComplex& DivideBy(const ZComplex& d);

  ZComplex operator*(const ZComplex& o) const { return {re * o.re - im * o.im, re * o.im + im * o.re}; }
  ZComplex operator+(const ZComplex& o) const { return {re + o.re, im + o.im}; }
  ZComplex operator-(const ZComplex& o) const { return {re - o.re, im - o.im}; }
  ZComplex operator*(double s) const { return {re * s, im * s}; }
  double Norm() const { return re * re + im * im; }

  double re = 0.0;
  double im = 0.0;
};
