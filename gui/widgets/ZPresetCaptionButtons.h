// The preset commands on a caption bar: "Previous", "Next", "Random" (a
// random preset), "Create" (a new preset through the preset's dialog),
// "Copy" and "Paste" (the clipboard), each running on the preset manager,
// which owns the descriptors; the caption lists them too, so they come
// off it (RemovePresetCaptionButtons) before the manager goes.
// User-interface thread.
#pragma once

#include <vector>

class ZCaptionButton;
class ZControl;
class ZPresetManager;

void AddPresetCaptionButtons(ZControl& owner, ZPresetManager& manager, std::vector<ZCaptionButton*>& added);
void RemovePresetCaptionButtons(ZControl& owner, std::vector<ZCaptionButton*>& added);
