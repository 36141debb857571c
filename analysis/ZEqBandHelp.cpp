/*
 * Fills a help node with texts on handling equalizer points, one child per text in array order,
 * with the type-menu text last when it is asked for.
 */
#include "analysis/ZEqBandHelp.h"

#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace {

const char* const kGestureItems[] = {
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
    "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed and "
    "move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
    "<control>Alt + Shift</control> to control the X coordinate and point width.",
    "<control>Left mouse button double-click</control> enables or disables the point.",
    "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
    "highlighted by a circle around the point. It then lets you drag and change the parameters of all points in "
    "the selection at once.",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy.",
};

// Kept out of the array above because it is appended just for callers that pass withTypeMenu.
const char* const kTypeMenuItem =
    "<control>Right mouse button</control> can be used to change filter type of a band.";

const ZString kControlItem("controlitem");

void AppendItem(ZDataNode& help, const char* text) { help.AppendSubItem(kControlItem)->Value() = ZVariant(text); }

}  // namespace

void ExportEqBandHelp(ZDataNode& help, bool withTypeMenu) {
  // Children already in the node stay, so a second call on the same node adds the items again.
  for (const char* text : kGestureItems) AppendItem(help, text);
  if (withTypeMenu) AppendItem(help, kTypeMenuItem);
}
