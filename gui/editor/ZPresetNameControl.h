// The panel's "presets" field: a button showing the current preset of
// its preset ID (the layout's "presetid", empty for the whole product).
//
//   ReadTemplate  the button's reading, then "presetid"
//   painting      the button, then "folder / name" (the folder only with
//                 the descriptor's "presetfoldersshow" and an empty ID),
//                 in the template's font and colour, one line centred
//   a click       Alt with a preset ID: that ID's macros randomized (Ctrl:
//                 small steps). Any other click opens the plug-in's preset
//                 folder window of the ID, or closes the one that is open
//                 (CustomPlugin::TogglePresetFolderWindow); the window is
//                 closed and deleted when the field goes with its editor
//   ForgetPlugin  the editor lets go of its plug-in: the field then shows
//                 nothing, a click does nothing, and its end closes no
//                 window (the plug-in closed it already)
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/editor/templates/ZButtonTemplate.h"

class CustomPlugin;

class ZPresetNameControl final : public ZButtonTemplate {
 public:
  ZPresetNameControl(ZControl* parent, const ZString& name, CustomPlugin& plugin);
  // The preset folder window goes with the editor's fields.
  ~ZPresetNameControl() override;

  void ReadTemplate(ZDataNode& element, ZImageRegistry* registry) override;
  void PaintContent(ZControlDrawer& drawer) override;
  void OnClick(ZPoint point) override;
  // What the field shows now.
  ZString ShownText() const;
  void ForgetPlugin() { plugin_ = nullptr; }

  ZString PresetID;

 private:
  CustomPlugin* plugin_;
};
