/*
 * Builds the percent parameter over a percent value limited to 0..1.
 */
#include "params/ZShapeValueParameter.h"

#include <memory>

#include "params/ZUnitValues.h"

ZShapeValueParameter::ZShapeValueParameter(const ZValueReference& reference)
    : ZPercentParameter(std::make_unique<ZPercentValue>(reference, 0.0, 1.0)) {}
