// The textured style's life, its settings and its scaled copies, and the
// queries it answers from the element-kind table.
#include "gui/styles/ZTexturedStyle.h"
#include "gui/styles/ZTexturedStyleConfiguration.h"

#include <algorithm>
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
// A style file is a resource library of pictures: it is read whole, and
// nothing larger is one.
constexpr int64_t kMaxStyleFileBytes = ZResourceLibrary::kMaxFileBytes;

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
  // A FIFO or device under a style's name fails at once instead of holding
  // the user-interface thread.
  ZFileStream file;
  file.OpenRegularFile(path, kMaxStyleFileBytes);
  style.LoadResources(file);
  file.Close();
}

}  // namespace

ZTexturedStyle::ZTexturedStyle() = default;

ZTexturedStyle::~ZTexturedStyle() { DeleteScaledCopies(); }

void ZTexturedStyle::DeleteScaledCopies() {
  for (ZTexturedStyle* copy : scaledCopies_) {
    // A copy that was handed this style's library shares it.
    if (copy->ResourcesHandedOver()) copy->ForgetResources();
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

void ZTexturedStyle::LoadResources(ZStream& stream) {
  // The scaled copies share the library that goes.
  DeleteScaledCopies();
  ZBaseStyle::LoadResources(stream);
  libraryFromStyleFile_ = false;
}

bool ZTexturedStyle::HasGivenLibrary() const { return HasResources() && !libraryFromStyleFile_; }

void ZTexturedStyle::ApplySettings(ZDataNode& node) {
  const ZString named = zstylesheet::ReadText(node, "Style");
  if (ResourcesHandedOver()) {
    // A style handed its library keeps it (its settings live on the
    // library's root, where the base part writes them) and only records
    // the style name it is given.
    if (!named.IsEmpty()) styleName_ = named;
    ZBaseStyle::ApplySettings(node);
    return;
  }
  ZString folder;
  GetStylePath(folder);
  const auto pathOf = [&folder](const ZString& name) {
    ZString file = name;
    file.Append(ZString(kStyleFileExtension));
    return ZFile::JoinPath(folder, file);
  };
  if (HasGivenLibrary()) {
    // A library given by its owner is the style itself: settings that name
    // no other style apply to it, and another style is loaded only when its
    // file is there, so nothing is lost to a name that leads nowhere.
    if (named.IsEmpty() || ZCompareNamesNoCase(named, styleName_) == 0) {
      settings_.Assign(node);
      ZBaseStyle::ApplySettings(node);
      return;
    }
    const ZString path = pathOf(named);
    if (!ZFile::FileExists(path)) {
      ZString message("Style \"");
      message.Append(named);
      message.Append(ZString("\" could not be found."));
      throw ZException(message);
    }
    // Read before the old library goes: a style file that fails to load
    // leaves the style as it was.
    ZTexturedStyle loaded;
    LoadStyleFile(loaded, path);
    DeleteScaledCopies();
    AdoptResources(loaded.ForgetResources());
    libraryFromStyleFile_ = true;
    styleName_ = named;
    settings_.Assign(node);
    ZBaseStyle::ApplySettings(node);
    return;
  }
  delete ForgetResources();
  settings_.Assign(node);
  styleName_ = named;
  if (styleName_.IsEmpty()) styleName_ = defaultStyleName_;
  bool loaded = false;
  if (!styleName_.IsEmpty()) {
    const ZString path = pathOf(styleName_);
    if (ZFile::FileExists(path)) {
      LoadStyleFile(*this, path);
      loaded = true;
    }
  }
  if (!loaded) {
    styleName_ = ZString(kFallbackStyleName);
    LoadStyleFile(*this, pathOf(styleName_));
  }
  libraryFromStyleFile_ = true;
  ZBaseStyle::ApplySettings(node);
}

ZControl* ZTexturedStyle::CreateSettingsPanel(ZControl* parent) { return new ZTexturedStyleConfiguration(parent, this); }

void ZTexturedStyle::StoreSettings(ZDataNode& node) {
  ZBaseStyle::StoreSettings(node);
  node.SetAttribute(ZHashedName("Style"), ZVariant(styleName_));
}

bool ZTexturedStyle::HasSameSettings(ZDataNode& node) {
  if (ZCompareNamesNoCase(zstylesheet::ReadText(node, "Style"), styleName_) != 0) return false;
  return ZBaseStyle::HasSameSettings(node);
}

ZStyles* ZTexturedStyle::GetStyleForWindow(ZControl* window) { return StyleForScale(ScreenScaleOf(window)); }

ZStyles* ZTexturedStyle::GetZoomedStyle(double zoom) {
  if (!(zoom > 0.0) || std::fabs(zoom - 1.0) < kSameScale) return this;
  return StyleForScale(windowScale_ * zoom);
}

ZStyles* ZTexturedStyle::StyleForScale(double scale) {
  if (std::fabs(scale - windowScale_) < kSameScale) return this;
  // A copy's settings are already scaled: another scale is made from the
  // style the copy was made from.
  if (origin_ != nullptr) return origin_->StyleForScale(scale);
  for (ZTexturedStyle* copy : scaledCopies_)
    if (std::fabs(copy->windowScale_ - scale) < kSameScale) return copy;
  ZTexturedStyle* copy = MakeScaledCopy(scale);
  return copy != nullptr ? copy : this;
}

ZTexturedStyle* ZTexturedStyle::MakeScaledCopy(double scale) {
  // A library that was not loaded from a style file cannot be loaded again
  // by the copy: the copy shares it, as it shares a handed-over one.
  const bool handedOver = ResourcesHandedOver() || HasGivenLibrary();
  try {
    ZDataNode& settings = handedOver ? static_cast<ZDataNode&>(GetResources()) : settings_;
    const double resize = BoundedResize(zstylesheet::ReadDouble(settings, "Resize", 1.0));
    const double factor = scale / PrimaryScreenScale();
    const ResizeOverride scaled(settings, scale * resize / PrimaryScreenScale());
    auto copy = std::make_unique<ZTexturedStyle>();
    copy->SetResizeLimit(kMaximumResize * std::max(factor, 1.0));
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
    copy->origin_ = this;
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

ZRect ZTexturedStyle::GetKnobDialRect(const ZControl* knob) {
  return knob != nullptr ? KnobElementOf(knob).DialSquare(*this, knob) : ZRect{};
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
