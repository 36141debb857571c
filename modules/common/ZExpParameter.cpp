/*
 * Hands the base class a logarithmic value part to own.
 */
#include "modules/common/ZExpParameter.h"

ZExpParameter::ZExpParameter(double min, double max, double def)
    : ZExponentialFrequencyParameter(std::make_unique<ZLogValue>(min, max, def)) {}
