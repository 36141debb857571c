/*
 * Holds the shape's destructor, defined outside the class body.
 */
#include "modulation/ZOscillatorShape.h"

ZOscillatorShape::~ZOscillatorShape() = default;
