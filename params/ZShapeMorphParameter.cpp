/*
 * Builds the percent parameter over a shape value, which supplies the texts.
 */
#include "params/ZShapeMorphParameter.h"

#include <memory>

#include "params/ZShapeValue.h"

ZShapeMorphParameter::ZShapeMorphParameter(const ZValueReference& reference)
    : ZPercentParameter(std::make_unique<ZShapeValue>(reference)) {}
