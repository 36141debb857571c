// The editor control of a path parameter, chosen by the parameter's type,
// and its binding:
//   kPlainEdit   ZPathParameterEdit: the typed text is the path
//                (SetPathFromEdit)
//   kFolderEdit  ZPathParameterBox on the base folder: the edited or
//                chosen folder joined with the base (SetPathFromFolderEdit)
//   kFileList    ZPathParameterSelector: the tree's folder relative to
//                its root joined with the list's file
//                (SetPathFromSelection); its rows the SelectorOption
// Each change the control posts writes the parameter; each change of the
// parameter (a preset, the host) lays the control out again, and its
// layout shows the parameter's value. With the type bit kMainEditBit the
// control is named after the parameter and becomes its parent's main
// control. The binding goes with the control.
//
// User-interface thread.
#pragma once

class ZControl;
class ZFileChoiceParameter;

ZControl* CreatePathParameterControl(ZControl& parent, ZFileChoiceParameter& parameter);
