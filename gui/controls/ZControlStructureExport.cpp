#include "gui/controls/ZControlStructureExport.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZFileNameSafety.h"
#include "gui/controls/ZLayout.h"
#include "gui/dialogs/ZMessageBox.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

namespace {

ZString Pair(int32_t a, int32_t b) {
  return ZFormatter(ZString("{0.6},{1.6}")).AddInteger(a).AddInteger(b).Result();
}

// Only when: the attribute is absent at its default.
void SetFlag(ZDataNode& node, const char* key, bool write, const char* text) {
  if (write) node.SetAttribute(ZHashedName(key), ZVariant(text));
}

}  // namespace

void ZControl::ExportStructure(ZDataNode& node) {
  node.SetAttribute(ZHashedName("ID"), ZVariant(name_));
  node.SetAttribute(ZHashedName("SUBCONTROLS"), ZVariant(CountDescendants()));
  const ZSize size = CurrentSize();
  SetFlag(node, "Visible", size.cx <= 0 || size.cy <= 0 || !IsVisibleWithParents(), "0");
  SetFlag(node, "VisibleControl", !Shown, "0");
  SetFlag(node, "Enabled", !IsEnabledWithParents(), "0");
  SetFlag(node, "Plastic", Plastic, "1");
  SetFlag(node, "UseParentHelp", UseParentHelp, "1");
  SetFlag(node, "HelpRoot", HelpRoot, "1");
  SetFlag(node, "ShowSubControlHelp", !ShowSubControlHelp, "0");
  SetFlag(node, "EnabledSubControls", !EnabledSubControls, "0");
  SetFlag(node, "Collapsed", IsCollapsed(), "1");
  int32_t directions = 0;
  GetResizableDirections(directions);
  SetFlag(node, "ResizableX", (directions & 0x01) == 0, "0");
  SetFlag(node, "ResizableY", (directions & 0x02) == 0, "0");
  node.SetAttribute(ZHashedName("Pos"), ZVariant(Pair(x_, y_)));
  node.SetAttribute(ZHashedName("MinSize"), ZVariant(Pair(MinimalWidth, MinimalHeight)));
  node.SetAttribute(ZHashedName("Size"), ZVariant(Pair(size.cx, size.cy)));
  node.SetAttribute(ZHashedName("TotalPos"), ZVariant(Pair(PositionInWindow.x, PositionInWindow.y)));
  node.SetAttribute(ZHashedName("LayoutRatio"), ZVariant(Pair(LayoutRatioX, LayoutRatioY)));
  if (mainControl_ != nullptr) node.SetAttribute(ZHashedName("ClientLayout"), ZVariant(mainControl_->Name()));
  for (ZLayout* layout : layouts_) {
    // The controls a layout places, in the layout's order.
    ZString text;
    for (const ZControl* child : layout->Children()) {
      text.Append(child->Name());
      text.Append(ZString(", "));
    }
    node.AppendSubItem(ZString("layout"))->Value() = ZVariant(text);
  }
  for (ZControl* child : children_) {
    child->ExportStructure(*node.AppendSubItem(ZString("control")));
  }
}

ZString GetUserTempFilePath(const ZString& fileName) {
  return ZFile::JoinPath(ZFile::GetSpecialFolder(ZFile::kUserScratchFolder), fileName);
}

void ExportControlStructure(ZControl& window) {
  ZWindows* gui = ZWindows::Instance();
  if (gui != nullptr) gui->BeginWaitCursor();
  try {
    const ZString name = ZFormatter(ZString("ControlStructure_{0}.xml"))
                             .AddString(ZControlSafeFileNamePart(window.Name()))
                             .Result();
    const ZString path = GetUserTempFilePath(name);
    ZDataNode document(ZString("ControlStructure"));
    window.ExportStructure(document);
    ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
    document.SaveXml(file, false);
    file.Close();  // a failing commit is an error the user sees
  } catch (const ZException& e) {
    if (gui != nullptr) gui->EndWaitCursor();
    ZMessageBox::ShowError(&window, e.Message());
    return;
  }
  if (gui != nullptr) gui->EndWaitCursor();
}
