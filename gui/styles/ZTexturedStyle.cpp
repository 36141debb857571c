// The textured style's life, its settings and its scaled copies, and the
// queries it answers from the element-kind table.
#include "gui/styles/ZTexturedStyle.h"

#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"

namespace {

constexpr double kSameScale = 1e-10;
constexpr const char* kFallbackStyleName = "Neon";
constexpr const char* kStyleFileExtension = ".zstyle";

// The screen scale of a window: its own, else the primary screen's.
double ScreenScaleOf(ZControl* window) {
  ZWindows* gui = ZWindows::Instance();
  if (window != nullptr && gui != nullptr && gui->WindowSystem() != nullptr)
    return gui->WindowSystem()->GetDpiScale(*window);
  return ZTexturedStyle::PrimaryScreenScale();
}

// Sets a node's "Resize" for the scope and puts back what it held.
class ResizeOverride {
 public:
  ResizeOverride(ZDataNode& node, double value) : node_(node) {
    had_ = node.HasAttribute(ZHashedName("Resize"));
    if (had_) old_ = node.GetAttribute();
    node.SetAttribute(ZHashedName("Resize"), ZVariant(value));
  }
  ~ResizeOverride() {
    if (had_)
      node_.SetAttribute(ZHashedName("Resize"), old_);
    else
      node_.RemoveAttribute(ZHashedName("Resize"));
  }
  ResizeOverride(const ResizeOverride&) = delete;
  ResizeOverride& operator=(const ResizeOverride&) = delete;

 private:
  ZDataNode& node_;
  ZVariant old_;
  bool had_ = false;
};

void LoadStyleFile(ZBaseStyle& style, const ZString& path) {
  ZFileStream file(path, ZFileStream::kRead);
  style.LoadResources(file);
  file.Close();
}

}  // namespace

ZTexturedStyle::ZTexturedStyle() = default;

ZTexturedStyle::~ZTexturedStyle() { DeleteScaledCopies(); }

void ZTexturedStyle::DeleteScaledCopies() {
  for (ZTexturedStyle* copy : scaledCopies_) {
    if (ResourcesHandedOver()) copy->ForgetResources();
    delete copy;
  }
  scaledCopies_.Free();
}

ZStyleInfo& ZTexturedStyle::GetInfo(ZStyleInfo& info) {
  info.version = 0;
  info.revision = 1;
  info.className = ZString("ZTexturedStyle");
  info.description = ZString("Universal textured style using XML definition");
  info.author = ZString("Solmerion");
  return info;
}

ZStyles* ZTexturedStyle::Clone() {
  // Empty but for where it finds its files: the clone is given the
  // settings, and with them its style file, before it is initialised.
  auto clone = std::make_unique<ZTexturedStyle>();
  clone->SetOwner(Owner());
  clone->SetStyleFolder(StyleFolder());
  return clone.release();
}

void ZTexturedStyle::ApplySettings(ZDataNode& node) {
  // A style handed its library keeps it (its settings live on the
  // library's root, where the base part writes them) and only records the
  // style name it is given.
  if (ResourcesHandedOver()) {
    const ZString name = zstylesheet::ReadText(node, "Style");
    if (!name.IsEmpty()) styleName_ = name;
  } else {
    delete ForgetResources();
    settings_.Assign(node);
    ZString folder;
    GetStylePath(folder);
    styleName_ = zstylesheet::ReadText(node, "Style");
    if (styleName_.IsEmpty()) styleName_ = defaultStyleName_;
    bool loaded = false;
    if (!styleName_.IsEmpty()) {
      ZString file = styleName_;
      file.Append(ZString(kStyleFileExtension));
      const ZString path = ZFile::JoinPath(folder, file);
      if (ZFile::FileExists(path)) {
        LoadStyleFile(*this, path);
        loaded = true;
      }
    }
    if (!loaded) {
      styleName_ = ZString(kFallbackStyleName);
      ZString file = styleName_;
      file.Append(ZString(kStyleFileExtension));
      LoadStyleFile(*this, ZFile::JoinPath(folder, file));
    }
  }
  ZBaseStyle::ApplySettings(node);
}

void ZTexturedStyle::StoreSettings(ZDataNode& node) {
  ZBaseStyle::StoreSettings(node);
  node.SetAttribute(ZHashedName("Style"), ZVariant(styleName_));
}

bool ZTexturedStyle::HasSameSettings(ZDataNode& node) {
  if (ZCompareNamesNoCase(zstylesheet::ReadText(node, "Style"), styleName_) != 0) return false;
  return ZBaseStyle::HasSameSettings(node);
}

ZStyles* ZTexturedStyle::GetStyleForWindow(ZControl* window) {
  const double scale = ScreenScaleOf(window);
  if (std::fabs(scale - windowScale_) < kSameScale) return this;
  for (ZTexturedStyle* copy : scaledCopies_)
    if (std::fabs(copy->windowScale_ - scale) < kSameScale) return copy;
  ZTexturedStyle* copy = MakeScaledCopy(scale);
  return copy != nullptr ? copy : this;
}

ZTexturedStyle* ZTexturedStyle::MakeScaledCopy(double scale) {
  const bool handedOver = ResourcesHandedOver();
  try {
    ZDataNode& settings = handedOver ? static_cast<ZDataNode&>(GetResources()) : settings_;
    const double resize = zstylesheet::ReadDouble(settings, "Resize", 1.0);
    const ResizeOverride scaled(settings, scale * resize / PrimaryScreenScale());
    auto copy = std::make_unique<ZTexturedStyle>();
    copy->SetOwner(Owner());
    copy->SetStyleFolder(StyleFolder());
    try {
      if (handedOver)
        copy->SetResources(&GetResources());
      else
        copy->ApplySettings(settings_);
      copy->Initialize(Owner());
    } catch (...) {
      if (handedOver) copy->ForgetResources();
      throw;
    }
    copy->windowScale_ = scale;
    scaledCopies_.Add(copy.get());
    return copy.release();
  } catch (const ZException&) {
    return nullptr;
  }
}

bool ZTexturedStyle::IsContentInverted(const ZControl* control, uint8_t stateFlags) {
  bool inverted = ZBaseStyle::IsContentInverted(control, stateFlags);
  if (control != nullptr && (stateFlags & 0x08) != 0 && control->ControlType >= 0 &&
      control->ControlType < kStyleTypeCount && kinds_[control->ControlType].invertClicked != 0)
    inverted = !inverted;
  return inverted;
}

namespace {

ZTrackerLayout LayOutOverControl(const ZTrackerElement& element, const ZControl* control) {
  const auto* valueControl = dynamic_cast<const ZValueControl*>(control);
  const bool wants = valueControl != nullptr && valueControl->WantsValueButton();
  return element.Layout(control, ZRect{0, 0, control->Width() - 1, control->Height() - 1}, wants);
}

}  // namespace

double ZTexturedStyle::GetTrackerPosition(ZControl* control, int32_t coordinate) {
  if (control == nullptr) return 0.0;
  const ZTrackerLayout layout = LayOutOverControl(tracker, control);
  if (layout.end == layout.start) return 0.0;
  return static_cast<double>(coordinate - layout.start) / (layout.end - layout.start);
}

ZRect ZTexturedStyle::GetTrackerButtonRect(ZControl* control) {
  return control != nullptr ? LayOutOverControl(tracker, control).valueButton : ZRect{};
}

ZRect ZTexturedStyle::GetVTrackerButtonRect(ZControl* control) {
  return control != nullptr ? LayOutOverControl(vTracker, control).valueButton : ZRect{};
}

void ZTexturedStyle::MeasureKnobLabels(ZControl* control, int32_t& width, int32_t& height) {
  if (control == nullptr) return;
  (control->ControlType == 13 ? rotator : knob).MeasureLabels(*this, control, width, height);
}

ZSize& ZTexturedStyle::GetElementBorders(ZSize& out, int32_t controlType, int32_t) {
  out = controlType >= 0 && controlType < kStyleTypeCount
            ? ZSize{kinds_[controlType].borderX, kinds_[controlType].borderY}
            : ZSize{};
  return out;
}
