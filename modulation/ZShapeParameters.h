// The oscillator shape parameter block of a modulator: its members in the
// order of their construction, so that destruction releases them in
// reverse (the float steps first, the first 32 percentages last). The
// shape block of the modulators defines and binds them.
//
//   Steps           32 percentages (the step levels)
//   StepTypes       32 lists (the step types)
//   ShapeValues     5 percentages
//   ShapeSwitch     1 switch
//   Shapes          3 oscillator shapes
//   Harmonics       7 percentages
//   HarmonicPhases  7 percentages
//   Transform       12 percentages
//   StepsA, StepsB  64 float step parameters each
//
// Construction allocates (each member's value part): define the block
// where the plug-in builds its parameters, never on the audio thread.
#pragma once

#include <array>

#include "modulation/ZOscillatorShape.h"
#include "params/ZFloatParameter.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"

class ZShapeParameters {
 public:
  ZShapeParameters() = default;
  virtual ~ZShapeParameters() = default;
  ZShapeParameters(const ZShapeParameters&) = delete;
  ZShapeParameters& operator=(const ZShapeParameters&) = delete;

  std::array<ZPercentParameter, 32> Steps;
  std::array<ZListParameter, 32> StepTypes;
  std::array<ZPercentParameter, 5> ShapeValues;
  ZSwitchParameter ShapeSwitch;
  std::array<ZOscillatorShape, 3> Shapes;
  std::array<ZPercentParameter, 7> Harmonics;
  std::array<ZPercentParameter, 7> HarmonicPhases;
  std::array<ZPercentParameter, 12> Transform;
  std::array<ZFloatParameter, 64> StepsA;
  std::array<ZFloatParameter, 64> StepsB;
};
