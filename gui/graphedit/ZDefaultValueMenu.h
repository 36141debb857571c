// The context menu of a bar graph's bar: "Default value" (command 1) and,
// when the view has a help text, "Help" (command 2). Shared by the step
// sequencer's and the signal generator editor's bar graphs.
#pragma once

#include <cstdint>

class ZGraphEditor;

// Runs the menu modally over the editor; the chosen command, 0 for none.
// Help is shown here; the caller resets on 1.
int64_t RunDefaultValueMenu(ZGraphEditor& editor);
