// A control's state both ways on a settings node, and a window's state file
// "Window_<name>.winstate" in the module's per-user data folder, written
// when the window closes and read at its first layout.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZTextScanner.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZFileNameSafety.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileStream.h"

namespace {

ZString FormatPair(int32_t a, int32_t b) {
  return ZFormatter(ZString("{0.6},{1.6}")).AddInteger(a).AddInteger(b).Result();
}

// "x,y", or "x;y" as older files wrote it; what cannot be read is 0.
void ScanPair(const ZString& text, int32_t& a, int32_t& b) {
  a = 0;
  b = 0;
  ZTextScanner comma(ZString("{0},{1}"), text);
  if (comma.FieldCount() >= 2) {
    comma.GetInt32(a).GetInt32(b);
    return;
  }
  a = 0;
  b = 0;
  ZTextScanner(ZString("{0};{1}"), text).GetInt32(a).GetInt32(b);
}

double ZoomOf(ZControl& control) {
  ZStyles* style = control.GetStyle();
  const double zoom = style != nullptr ? style->GetScale() : 1.0;
  return zoom > 0.0 ? zoom : 1.0;
}

bool SavesState(const ZControl& child) { return child.EnableSaveState && !child.Name().IsEmpty(); }

}  // namespace

ZString ZControlSafeFileNamePart(const ZString& name) {
  std::u16string out;
  out.reserve(static_cast<size_t>(name.Length()));
  for (int32_t i = 0; i < name.Length(); ++i) {
    const char16_t c = name.At(i);
    // A path separator or a control character would leave the folder or
    // cut the path; every name the product uses is free of them.
    out.push_back(c == u'/' || c == u'\\' || c < 0x20 || c == 0x7f ? u'_' : c);
  }
  return ZString(std::u16string_view(out));
}

bool ZControl::SaveState(ZDataNode& node) {
  bool result = false;
  if (Collapsable) {
    node.SetAttribute(ZHashedName("collapsed"), ZVariant(int32_t{IsCollapsed() ? 1 : 0}));
    result = true;
  }
  if (IsWindow()) {
    if (SaveWindowPosition) {
      node.SetAttribute(ZHashedName("WindowPos"), ZVariant(FormatPair(WindowPosition.x, WindowPosition.y)));
      result = true;
    }
    if (SaveWindowSize) {
      // Design units: the same window comes back at another zoom.
      const ZSize size = CurrentSize();
      const double zoom = ZoomOf(*this);
      const auto w = static_cast<int32_t>(std::lround(size.cx / zoom));
      const auto h = static_cast<int32_t>(std::lround(size.cy / zoom));
      node.SetAttribute(ZHashedName("WindowSize"), ZVariant(FormatPair(w, h)));
      if (IsMaximized())
        node.SetAttribute(ZHashedName("maximized"), ZVariant(int32_t{1}));
      else
        node.RemoveAttribute(ZHashedName("maximized"));
    }
  }
  if (SaveSubControlState) {
    for (ZCaptionButton* button : CaptionButtons) button->SaveState(node);
    for (ZControl* child : children_) {
      if (!SavesState(*child)) continue;
      ZDataNode* sub = node.ProvideSubItem(child->Name());
      if (child->SaveState(*sub))
        result = true;
      else
        sub->RemoveAndDelete();
    }
  }
  return result;
}

void ZControl::LoadState(ZDataNode& node) {
  if (Collapsable) {
    const ZHashedName key("collapsed");
    SetCollapsed(node.HasAttribute(key) && node.GetAttribute().GetInt32() != 0);
  }
  if (SaveSubControlState)
    for (ZCaptionButton* button : CaptionButtons) button->LoadState(node);
  if (IsWindow() && (SaveWindowPosition || SaveWindowSize)) {
    const ZHashedName maximizedKey("maximized");
    const ZHashedName positionKey("WindowPos");
    const ZHashedName sizeKey("WindowSize");
    const bool maximizable = (CaptionButtonFlags & kMaximizeButton) != 0 && !IsCollapsed() &&
                             ResizableHorizontally && ResizableVertically;
    if (maximizable && node.HasAttribute(maximizedKey) && node.GetAttribute().GetInt32() != 0) {
      if (HasPlatformWindow())
        if (ZWindowSystem* system = ZControlWindowSystem()) {
          system->SetMouseCapture(*this, false);
          system->MaximizeWindow(*this);
        }
      MoveResizeEdges = 0;
      MoveTracking = false;
      WindowPositionRestored = true;
    } else if (node.HasAttribute(positionKey)) {
      int32_t x = 0;
      int32_t y = 0;
      ScanPair(node.GetAttribute().GetString(), x, y);
      if (!MinimalSizeDetected) ApplyStyle();
      ZSize size = CurrentSize();
      if (node.HasAttribute(sizeKey)) {
        int32_t w = 0;
        int32_t h = 0;
        ScanPair(node.GetAttribute().GetString(), w, h);
        const double zoom = ZoomOf(*this);
        size = {static_cast<int32_t>(std::lround(w * zoom)), static_cast<int32_t>(std::lround(h * zoom))};
      }
      // Right edge, then left, then the same vertically, then the size:
      // a window saved on a larger screen comes back whole where it fits.
      const ZPoint at{x, y};
      ZWindowSystem* system = ZControlWindowSystem();
      const ZRect area = system != nullptr ? system->GetWorkAreaAt(&at) : ZRect();
      if (!area.IsEmpty()) {
        if (x + size.cx - 1 > area.right) x -= x + size.cx - 1 - area.right;
        x = std::max(x, area.left);
        if (y + size.cy - 1 > area.bottom) y -= y + size.cy - 1 - area.bottom;
        y = std::max(y, area.top);
        size.cx = std::min(size.cx, area.Width());
        size.cy = std::min(size.cy, area.Height());
      }
      WindowPosition = {x, y};
      if (IsCollapsed()) {
        if (ZStyles* style = GetStyle()) {
          ZSize collapsed;
          style->GetCaptionSize(collapsed, this);
          CollapsedWidth = collapsed.cx;
          CollapsedHeight = collapsed.cy;
        }
        size = {std::max(size.cx, CollapsedWidth), CollapsedHeight};
      }
      ResizeTo(size.cx, size.cy);
      ApplyWindowRect();
      WindowPositionRestored = true;
    }
  }
  if (SaveSubControlState) {
    for (ZControl* child : children_) {
      if (!SavesState(*child)) continue;
      if (ZDataNode* sub = node.FindSubItem(child->Name()))
        child->LoadState(*sub);
      else
        child->ResetState();
    }
  }
}

ZString ZControl::GetStateFilePath() const {
  const ZString file = ZFormatter(ZString("Window_{0}.winstate")).AddString(ZControlSafeFileNamePart(name_)).Result();
  if (module_ != nullptr) return module_->GetDataPath_File_User(file, ZFileStream::kMaxConfigurationFileBytes);
  return ZModule::GetDataPath_File_UserRoot(file, ZFileStream::kMaxConfigurationFileBytes);
}

int32_t ZControl::SaveStateFile() {
  try {
    ZDataNode document(ZString("ControlState"));
    SaveState(document);
    document.SaveToFile(GetStateFilePath(), false);
    return 0;
  } catch (const ZException&) {
    // A state file that cannot be written only costs the user the
    // window's last place.
    return 1;
  }
}

void ZControl::LoadWindowStateFile() {
  WindowStateLoaded = true;
  ZDataNode document(ZString("ControlState"));
  try {
    document.LoadFromFile(GetStateFilePath(), ZFileStream::kMaxConfigurationFileBytes);
  } catch (const ZException&) {
    return;  // missing or damaged: the window stays as it is
  }
  LoadState(document);
}
