/*
 * Creates the three value parts and hands each to its parameter, in member declaration order.
 */
#include "params/ZOffsetParameterGroup.h"

#include <memory>

#include "params/ZIntegerTextValues.h"
#include "params/ZSignedValue.h"

ZOffsetParameterGroup::ZOffsetParameterGroup()
    : first_(ConstructSignedIntegerValue()),
      second_(ConstructSignedIntegerValue()),
      fine_(std::make_unique<ZSignedValue>(ZValueReference(0.0), -12.0, 12.0)) {}
