// The parameter description answered to effGetParameterProperties.
//
//   VstParameterProperties  152 bytes: steps, label, flags, integer range,
//                           short label, display order and category
#pragma once

#include <cstddef>

#include "hosts/vst2/Vst2Types.h"

namespace vst2 {

// Each bit marks the group of fields in VstParameterProperties that is filled in, and the bits
// combine by or: an integer range with integer steps is 2 | 8 = 10.
enum VstParameterFlags : VstInt32 {
  kVstParameterIsSwitch = 1 << 0,
  kVstParameterUsesIntegerMinMax = 1 << 1,
  kVstParameterUsesFloatStep = 1 << 2,
  kVstParameterUsesIntStep = 1 << 3,
  kVstParameterSupportsDisplayIndex = 1 << 4,
  kVstParameterSupportsDisplayCategory = 1 << 5,
  kVstParameterCanRamp = 1 << 6
};

// The record crosses the binary interface as raw memory, so field order and widths must stay.
// Every field falls on its natural alignment without padding: 12 + 64 + 20 + 8 + 8 + 24 + 16 =
// 152.
struct VstParameterProperties {
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  // A reader takes the range, step, index and category fields as meaningful only under their bit
  // here.
  VstInt32 flags;  // VstParameterFlags
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  char shortLabel[kVstMaxShortLabelLen];
  VstInt16 displayIndex;
  VstInt16 category;  // 0 none, else group index + 1
  VstInt16 numParametersInCategory;
  VstInt16 reserved;  // 0
  char categoryLabel[kVstMaxCategLabelLen];
  char future[16];
};
// These checks stop the build when a buffer length moves later fields: a label of 60 bytes would
// put flags at 72 instead of 76.
static_assert(sizeof(VstParameterProperties) == 152);
static_assert(offsetof(VstParameterProperties, label) == 12);
static_assert(offsetof(VstParameterProperties, flags) == 76);
static_assert(offsetof(VstParameterProperties, minInteger) == 80);
static_assert(offsetof(VstParameterProperties, maxInteger) == 84);
static_assert(offsetof(VstParameterProperties, stepInteger) == 88);
static_assert(offsetof(VstParameterProperties, largeStepInteger) == 92);
static_assert(offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(offsetof(VstParameterProperties, displayIndex) == 104);
static_assert(offsetof(VstParameterProperties, category) == 106);
static_assert(offsetof(VstParameterProperties, numParametersInCategory) == 108);
static_assert(offsetof(VstParameterProperties, reserved) == 110);
static_assert(offsetof(VstParameterProperties, categoryLabel) == 112);
static_assert(offsetof(VstParameterProperties, future) == 136);

}  // namespace vst2
