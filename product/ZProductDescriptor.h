// Readers of the product descriptor's root attributes.
//
//   ReadAutomationOptions     the 21 automation options from the root's
//                             attributes of the same names; a missing one
//                             stores its default; a switch is the low byte
//                             of the attribute's integer value
//   GetPublicMultiAttribute   "publicmulti", 0 when absent
//   GetPresetFoldersAttribute "presetfolders", true when absent
//   GetPresetFoldersShowAttribute "presetfoldersshow", 0 when absent: the
//                             empty ID's preset name shows its folder
#pragma once

#include <cstdint>

class ZDataNode;
struct ZAutomationOptions;

void ReadAutomationOptions(ZAutomationOptions& options, const ZDataNode& root);
int32_t GetPublicMultiAttribute(const ZDataNode& node);
bool GetPresetFoldersAttribute(const ZDataNode& node);
int32_t GetPresetFoldersShowAttribute(const ZDataNode& node);
