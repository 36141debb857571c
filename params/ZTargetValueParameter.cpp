/*
 * Installs the ZTargetValue that TargetValue's static casts rely on.
 */
#include "params/ZTargetValueParameter.h"

#include <memory>

ZTargetValueParameter::ZTargetValueParameter() : ZPercentParameter(std::make_unique<ZTargetValue>(this)) {}
