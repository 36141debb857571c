// Label texts for the axes of analyzer graphs, with the signature of a
// graph view's label callback (value -> text).
//
//   FormatLogFrequencyLabel(x)   FormatFrequency(10^x), for an axis that
//                                holds log10 of the frequency
//   FormatDecibelLabel(x)        "{+0.2} dB" of x: a '+' above 1e-10, two
//                                decimals
//
// User-interface side (texts allocate).
#pragma once

#include "core/ZString.h"

ZString FormatLogFrequencyLabel(double x);
ZString FormatDecibelLabel(double x);
