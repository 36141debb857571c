// The signal generator editor's shape choice menu ("SignalTypeMenu"): the
// sixteen main shapes by picture and name in four columns. The editor
// opens it from a right click on its preview and a double click on its
// Shape knob; the menu's own file builds it.
//
// The editor keeps what outlives one opening: the menu of the last
// opening (ZSignalGeneratorEditor::ShapeMenu, replaced by the next) and
// the sixteen drawn icons (ShapeIcons, drawn on first use). The menu
// reports through ZSignalGeneratorEditor::OnShapeChosen with its result
// (0..15 a shape, -1 closed without a choice). User-interface thread.
#pragma once

class ZSignalGeneratorEditor;

// Builds the menu, replaces the editor's previous one and shows it
// without a modal loop.
void ShowSignalTypeMenu(ZSignalGeneratorEditor& editor);
