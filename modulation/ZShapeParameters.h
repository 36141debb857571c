// The parameters of a signal generator's inner settings, made while the
// shape control's gate is open: every member's value is one of the
// generator's edited numbers and its processing value the render copy.
// Members are listed in construction order, so destruction releases them
// in reverse (the harmonic table's phases first, the step values last).
//
//   StepValues        "Value 1" .. "Value 32": step levels, -1..1; default
//                     0 whatever the step holds
//   StepTypes         "Shape 1" .. "Shape 32": 37 step types
//   Phase .. Halve    shape operations, -1..1
//   CustomSample      the custom sample's depth, 0..1; never host-visible
//   Invert            the generator's invert switch
//   three point sets  custom shape, transformation, amplitude
//                     transformation envelopes
//   HarmonicLevels,   the seven added harmonics: level -1..1, phase 0..1
//   HarmonicPhases
//   Scale, Offset     post scale 0..10, post offset -1..1
//   Synthesis         "Harmonicity" .. "Harmonize" (kSynthesisNames)
//   TableLevels,      the first 64 entries of the harmonic table, 0..1
//   TablePhases
//
// Members whose feature is off keep their class defaults, unbound. The
// block is made, bound and deleted by ZShapeControl::UpdateShapeParameters
// on the user-interface thread (it allocates); the audio thread reaches
// the members only through the host table, so a deletion happens under
// the plug-in's processing lock.
#pragma once

#include <array>
#include <cstdint>

#include "modulation/ZHarmonicSynthesisParameter.h"
#include "modulation/ZHarmonicTableParameter.h"
#include "modulation/ZShapeEnvelopePointParameters.h"
#include "modulation/ZShapeInvertParameter.h"
#include "modulation/ZStepTypeParameter.h"
#include "params/ZShapeValueParameter.h"

class ZShapeParameters {
 public:
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kStepTypeCount = 37;
  static constexpr int32_t kAddedHarmonics = 7;
  static constexpr int32_t kSynthesisCount = 10;
  static constexpr int32_t kTableHarmonics = 64;
  enum Synthesis : int32_t {
    kHarmonicity, kSlope, kFullness, kFundamentalMinimum, kSampleRatio,
    kSharpen, kNoise, kClean, kCompress, kHarmonize
  };
  static const char* const kSynthesisNames[kSynthesisCount];

  // The 37 step type names in the generator's order ("Default", "Linear
  // up", ...): the items of every step type list, process-wide.
  static const char* const* StepTypeNames();

  ZShapeParameters() = default;
  virtual ~ZShapeParameters() = default;
  ZShapeParameters(const ZShapeParameters&) = delete;
  ZShapeParameters& operator=(const ZShapeParameters&) = delete;

  std::array<ZShapeValueParameter, kSteps> StepValues;
  std::array<ZStepTypeParameter, kSteps> StepTypes;
  ZShapeValueParameter Phase;
  ZShapeValueParameter Skew;
  ZShapeValueParameter FullSkew;
  ZShapeValueParameter Halve;
  ZShapeValueParameter CustomSample;
  ZShapeInvertParameter Invert;
  ZShapeEnvelopePointParameters CustomShapePoints;
  ZShapeEnvelopePointParameters TransformPoints;
  ZShapeEnvelopePointParameters AmplitudeTransformPoints;
  std::array<ZShapeValueParameter, kAddedHarmonics> HarmonicLevels;
  std::array<ZShapeValueParameter, kAddedHarmonics> HarmonicPhases;
  ZShapeValueParameter Scale;
  ZShapeValueParameter Offset;
  std::array<ZHarmonicSynthesisParameter, kSynthesisCount> Synthesis;
  std::array<ZHarmonicTableParameter, kTableHarmonics> TableLevels;
  std::array<ZHarmonicTableParameter, kTableHarmonics> TablePhases;
};
