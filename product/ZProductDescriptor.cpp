/*
 * Turns attributes of the descriptor's root node into typed options. Every reader goes through
 * ReadDescriptorInt with its own default, so an absent attribute needs no separate check by the
 * caller. Nothing is kept between calls.
 */
#include "product/ZProductDescriptor.h"

#include "plugin/ZPluginDescription.h"
#include "presets/ZProductPresetSetup.h"

namespace {

// The cast keeps the low byte before the test: 1 and 257 read as on, while 0 and 256 read as off.
bool ReadSwitch(const ZDataNode& root, const char* name) {
  return static_cast<uint8_t>(ReadDescriptorInt(root, name, 0)) != 0;
}

}  // namespace

void ReadAutomationOptions(ZAutomationOptions& options, const ZDataNode& root) {
  options.OscAutomateStepSequencer = ReadSwitch(root, "OscAutomateStepSequencer");
  options.OscAutomateCustomShape = ReadSwitch(root, "OscAutomateCustomShape");
  options.OscAutomateTransform = ReadSwitch(root, "OscAutomateTransform");
  options.OscAutomateShapeHarmonics = ReadSwitch(root, "OscAutomateShapeHarmonics");
  options.OscAutomateHarmonics = ReadSwitch(root, "OscAutomateHarmonics");
  options.ModulatorAutomateShape = ReadSwitch(root, "ModulatorAutomateShape");
  // Counts keep the full integer, unlike the switches around them. ZKITHost::DefineParameters
  // takes the fields of these names as a child host's modulator and multiparameter counts, so the
  // defaults stand for 1 and 0.
  options.ModHostExMods = ReadDescriptorInt(root, "ModHostExMods", 1);
  options.ModHostExMPs = ReadDescriptorInt(root, "ModHostExMPs", 0);
  options.SketchEqAutomateShape = ReadSwitch(root, "SketchEqAutomateShape");
  options.DynamicsAutomateCustomShape = ReadSwitch(root, "DynamicsAutomateCustomShape");
  options.DynamicsAutomateEq = ReadSwitch(root, "DynamicsAutomateEq");
  options.HalvicorAutomateTaps = ReadSwitch(root, "HalvicorAutomateTaps");
  options.HalvicorAutomateMPRanges = ReadSwitch(root, "HalvicorAutomateMPRanges");
  options.PresmontAutomateMPRanges = ReadSwitch(root, "PresmontAutomateMPRanges");
  options.PresmontAutomateFollowerEq = ReadSwitch(root, "PresmontAutomateFollowerEq");
  options.PresmontAutomateFollowerTransform = ReadSwitch(root, "PresmontAutomateFollowerTransform");
  options.PresmontModulators = ReadDescriptorInt(root, "PresmontModulators", 0);
  options.HalvicorModulators = ReadDescriptorInt(root, "HalvicorModulators", 0);
  options.BinvaraAutomateShapes = ReadSwitch(root, "BinvaraAutomateShapes");
  options.AttackShaperAutomateShapes = ReadSwitch(root, "AttackShaperAutomateShapes");
  options.MorvellAutomateShapes = ReadSwitch(root, "MorvellAutomateShapes");
}

// The integer is returned as written, with no range check. PresetMacros clamps the document's
// PublicMulti to the macro controls that exist: with 100 controls, 128 gives 100 and -1 gives
// none.
int32_t GetPublicMultiAttribute(const ZDataNode& node) { return ReadDescriptorInt(node, "publicmulti", 0); }

// Tests the whole integer, so 256 is true here although ReadSwitch would call it off.
bool GetPresetFoldersAttribute(const ZDataNode& node) { return ReadDescriptorInt(node, "presetfolders", 1) != 0; }

int32_t GetPresetFoldersShowAttribute(const ZDataNode& node) { return ReadDescriptorInt(node, "presetfoldersshow", 0); }
