/*
 * Gives the default-constructed notifying percent parameter its own value part.
 */
#include "params/ZNotifyingParameters.h"

#include <memory>

#include "params/ZUnitValues.h"

ZNotifyingPercentParameter::ZNotifyingPercentParameter()
    : ZNotifying<ZPercentParameter>(std::make_unique<ZPercentValue>()) {}
