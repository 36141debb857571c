/*
 * Turns a style sheet into the ready values a user interface asks for: metrics, icon size, message
 * bitmaps, fonts and text shadows. The sheet is the root of an owned resource library, which has
 * to be loaded, handed over or adopted first; Initialize falls back to the built-in one when there
 * is none. Initialize then derives everything in a fixed order, because the scale feeds the
 * metrics, bitmaps and fonts, and the metrics feed the colours. The getters at the end only look
 * up what it stored, so a changed sheet shows after the next Initialize.
 */
#include "gui/styles/ZBaseStyle.h"

#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "graphics/ZStretchGeometry.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/windows/ZWindowsModule.h"
#include "settings/ZFrameworkResources.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"

namespace {

using zstylesheet::ReadDouble;
using zstylesheet::ReadFloat;
using zstylesheet::ReadInt;
using zstylesheet::ReadText;

// How a metric is scaled: with ScaleX, with ScaleY, or not at all.
enum MetricScaling : uint8_t { kUnscaled, kScaledX, kScaledY };

// One row of the metric table: the sheet key, the value used when the key is absent, and the
// scaling. ReadMetrics scales a fallback just like a value from the sheet.
struct MetricKey {
  const char* key;
  int32_t fallback;
  MetricScaling scaling;
};

// In metric number order. "WindowBorderSizeY" takes ScaleX and
// "YSpaceInZContent" stays unscaled: the sheets are made for that.
constexpr MetricKey kMetricKeys[kStyleMetricCount] = {
    {"XSpaceInZContent", 4, kScaledX},        {"YSpaceInZContent", 2, kUnscaled},
    {"XBorderInZContent", 2, kScaledX},       {"YBorderInZContent", 0, kUnscaled},
    {"DefLayoutSpace", 1, kUnscaled},         {"DefGridLayoutSpace", 8, kScaledX},
    {"ScrollerLayoutSpace", 1, kScaledX},     {"LabelSpace", 0, kScaledX},
    {"DefaultListBoxItemHeight", 14, kUnscaled}, {"ListBoxItemCheckBoxSize", 8, kUnscaled},
    {"DefaultTreeItemHeight", 14, kUnscaled}, {"TreeItemCheckBoxSize", 8, kUnscaled},
    {"TabSetLeftSize", 12, kUnscaled},        {"TabSetRightSize", 12, kUnscaled},
    {"TabSetOverlapSize", 0, kUnscaled},      {"MenuBarLeftSize", 4, kUnscaled},
    {"MenuBarRightSize", 4, kUnscaled},       {"MenuBarOverlapSize", 0, kUnscaled},
    {"MaxStdIconSizeX", 16, kScaledX},        {"MaxStdIconSizeY", 16, kScaledY},
    {"MaxStdBitmapSizeX", 48, kScaledX},      {"MaxStdBitmapSizeY", 48, kScaledY},
    {"HSplitterSize", 6, kScaledY},           {"VSplitterSize", 6, kScaledX},
    {"WindowBorderSizeX", 3, kScaledX},       {"WindowBorderSizeY", 3, kScaledX},
    {"NoColor2ForTextAndShapes", 255, kUnscaled}, {"AutoColorInvertLimit", 128, kUnscaled},
    {"AutoColorInvertPhysical", 255, kUnscaled}, {"BarMeterLineSize", 0, kUnscaled},
    {"BarMeterAlpha", 0, kUnscaled},          {"BarMeterBackgroundAlpha", 0, kUnscaled},
    {"BarMeterColorize", 0, kUnscaled},       {"BarMeterMinLightness", 32, kUnscaled},
    {"SelectorGradient", 40, kUnscaled},      {"SelectorAlpha", 200, kUnscaled},
    {"ValueButtonAlpha", 50, kUnscaled},      {"ValueButtonColorize", 0, kUnscaled},
    {"GraphGridAlpha", 70, kUnscaled},        {"GraphGridSmallAlpha", 35, kUnscaled},
    {"GraphUnitsAlpha", 140, kUnscaled},      {"PointGraphAlpha", 230, kUnscaled},
    {"PointGraphAxisAlpha", 25, kUnscaled},   {"UnitAlphaValueButton", 255, kUnscaled},
    {"UnitAlphaSwitcher", 255, kUnscaled},    {"UnitAlphaTracker", 255, kUnscaled},
    {"UnitAlphaProgressBar", 255, kUnscaled}, {"UnitColorizeValueButton", 0, kUnscaled},
    {"UnitColorizeSwitcher", 0, kUnscaled},   {"UnitColorizeTracker", 0, kUnscaled},
};

// Faces tried, in order, when the sheet's face cannot be selected.
constexpr const char* kFallbackFamilies[] = {"Roboto", "D-Din", "Arial", "Tahoma"};

}  // namespace

// Gives colours and metrics usable values before Initialize runs; the metrics are the plain
// fallbacks, not yet scaled. The index comes from the row's address within the table.
ZBaseStyle::ZBaseStyle() {
  for (int32_t i = 0; i < kColorCount; ++i) {
    normalColors_[i] = ZColor(0xFFFFFFFFu);
    invertedColors_[i] = ZColor(0xFFFFFFFFu);
  }
  for (const MetricKey& m : kMetricKeys) metrics_[&m - kMetricKeys] = m.fallback;
}

// The library is owned, so a style that shares another's library has to call ForgetResources
// before it is destroyed, or the library is deleted twice.
ZBaseStyle::~ZBaseStyle() { delete resources_; }

void ZBaseStyle::LoadResources(ZStream& stream) {
  // The old library goes before the new one is read. If reading raises, the unique_ptr frees the
  // partial library and the style is left with none, not with a dangling pointer.
  delete resources_;
  resources_ = nullptr;
  auto library = std::make_unique<ZResourceLibrary>();
  library->LoadFromStream(stream);
  resources_ = library.release();
}

// Takes ownership. Passing the library already held keeps it alive, and null leaves the style
// without one.
void ZBaseStyle::SetResources(ZResourceLibrary* library) {
  if (library != resources_) delete resources_;
  resources_ = library;
  resourcesHandedOver_ = true;
}

void ZBaseStyle::AdoptResources(ZResourceLibrary* library) {
  if (library != resources_) delete resources_;
  resources_ = library;
}

void ZBaseStyle::SaveResources(ZStream& stream) { GetResources().SaveToStream(stream); }

ZResourceLibrary& ZBaseStyle::GetResources() {
  if (resources_ == nullptr) throw ZException(ZString("Style resources have not been loaded."));
  return *resources_;
}

// An explicitly set folder wins over the owner's; with neither, the path is empty.
ZString& ZBaseStyle::GetStylePath(ZString& path) {
  if (!StyleFolder().IsEmpty()) {
    path = StyleFolder();
  } else {
    path = Owner() != nullptr ? ZFile::ExtractFolder(Owner()->ModulePath()) : ZString();
  }
  return path;
}

void ZBaseStyle::ListStyles(ZStringArray& names) {
  ZString folder;
  GetStylePath(folder);
  ZFileFilterList filter;
  filter.Add(ZString("Styles"), ZString("zstyle"));
  names.SetCount(0);
  ZFile::GetFileList(false, true, ZString(), folder, false, names, &filter, nullptr);
  // Sorting runs on the file names as listed, before the loop cuts them down to titles.
  names.Sort();
  for (int32_t i = 0; i < names.Count(); ++i) names[i] = ZFile::ExtractFileTitle(names[i]);
}

void ZBaseStyle::LoadStyleResource() {
  try {
    ZResource& resource = ZFrameworkResources().GetResource(ZString("zstyle"));
    LoadResources(resource.OpenStream());
  } catch (const ZException&) {
    ZDataNode empty;
    ApplySettings(empty);
  }
}

void ZBaseStyle::Initialize(ZWindowsModule* owner) {
  SetOwner(owner);
  if (resources_ == nullptr) LoadStyleResource();
  // The library itself is the sheet's root node, so this raises when there is still no library.
  ZDataNode& root = GetResources();

  invertColors_ = static_cast<uint8_t>(ReadInt(root, "InvertColors", 0));
  enableUpperCase_ = static_cast<uint8_t>(ReadInt(root, "EnableUpperCase", 0));
  // The colours as read are kept apart from those in use, so a later change of the inversion can
  // start again from the sheet's values.
  ReadMainColors(root, mainColorsRead_);
  ApplyMainColors();

  // A Resize out of bounds counts as 1: with the usual limit of 8, both 0.05 and 20 give 1.0. The
  // scale must be set before ReadMetrics, since ScaleX and ScaleY use it.
  resize_ = BoundedResize(ReadDouble(root, "Resize", 1.0), resizeLimit_);
  scale_ = resize_ * (PrimaryScale != nullptr ? PrimaryScale() : 1.0);

  // Borders set for these types through SetDefaultLayoutBorders are lost here and have to be set
  // again after each Initialize.
  for (int32_t type = 0; type < 3; ++type) layoutBorders_[type] = ZSize{};
  ReadMetrics(root);

  // Icons are 13 units square. At scale 1 that selects the small set; at scale 1.5 it is above 18
  // pixels and selects the large one.
  const int32_t side = ScaleY(13);
  iconSet_ = side >= 18 ? ZBuiltInLargeIcons() : ZBuiltInSmallIcons();
  iconWidth_ = side;
  iconHeight_ = side;
  // Masks decoded for the previous size or icon set would no longer fit, so they are dropped and
  // made again on demand.
  for (ZAlphaMask& mask : masks_) mask.Free();

  static constexpr const char* kBitmapNames[kStyleMessageBitmapCount] = {
      "bitmapyes", "bitmapno", "bitmapnotice", "bitmapquestion", "bitmapexclamation"};
  const bool invert = ReadInt(root, "invertbitmaps", 0) != 0;
  for (int32_t i = 0; i < kStyleMessageBitmapCount; ++i) {
    ZBitmap& bitmap = messageBitmaps_[i];
    LoadBitmap(bitmap, ZString(kBitmapNames[i]), true);
    if (invert && bitmap.Pixels() != nullptr) {
      uint32_t* p = bitmap.Pixels();
      // Flips red, green and blue and leaves the alpha byte alone: 0xFF102030 becomes 0xFFEFDFCF.
      // The pixel count is taken in 64 bits so that width times height cannot overflow.
      for (int64_t n = static_cast<int64_t>(bitmap.Width()) * bitmap.Height(); n > 0; --n, ++p) *p ^= 0x00FFFFFFu;
    }
  }

  // Fonts need the scale, and ReadColors needs both the metrics and the main colours in use, so
  // these come last.
  ReadFonts(root);
  ReadColors(root);
  ReadTextShadows(root);
}

void ZBaseStyle::ReadMetrics(ZDataNode& root) {
  for (int32_t i = 0; i < kStyleMetricCount; ++i) {
    const MetricKey& m = kMetricKeys[i];
    const int32_t value = ReadInt(root, m.key, m.fallback);
    metrics_[i] = m.scaling == kScaledX ? ScaleX(value) : m.scaling == kScaledY ? ScaleY(value) : value;
  }
  // Adds only the growth of a two-pixel length to this unscaled metric: where ScaleX(2) is 4, a
  // sheet value of 1 becomes 3.
  metrics_[kMetricDefLayoutSpace] += ScaleX(2) - 2;
  // A limit of 0 in the sheet means the default of 128.
  if (metrics_[kMetricAutoColorInvertLimit] == 0) metrics_[kMetricAutoColorInvertLimit] = 128;
}

void ZBaseStyle::LoadFontSize(const ZDataNode& node, float multiplier, float& width, float& height) {
  // Without a height the caller's width and height stay as they are, even if the node has a width.
  // That lets a face without its own size keep the size of its font node.
  if (!node.HasAttribute(ZHashedName("height"))) return;
  height = node.GetAttribute().GetFloat() * multiplier;
  width = ReadFloat(node, "width", 0.0f) * multiplier;
  // A missing or tiny width means as wide as high. Both are then cut to whole units before
  // scaling, so 12.7 scales as 12.
  if (width < 1.0f) width = height;
  width = static_cast<float>(ScaleX(ZTruncateSaturated(width)));
  height = static_cast<float>(ScaleY(ZTruncateSaturated(height)));
}

// A face that cannot be had gives way to the fallback families, then to
// the first face of the system; only a machine without fonts raises.
void ZBaseStyle::SelectFont(ZFont& font, const ZFontDescription& description) {
  try {
    font.Select(description);
    return;
  } catch (const ZException&) {
  }
  // Only the family changes between attempts; size, bold and italic stay as asked.
  ZFontDescription fallback = description;
  for (const char* family : kFallbackFamilies) {
    fallback.family = ZString(family);
    try {
      font.Select(fallback);
      return;
    } catch (const ZException&) {
    }
  }
  ZFont::EnsureSystemFonts();
  const ZPointerArray<ZFontFace>& faces = ZFont::SystemFonts();
  if (faces.Count() == 0) throw ZException(ZString("No fonts are available on the system."));
  // The last resort passes on the size alone; bold and italic are not asked for.
  font.SetInstance(faces[0]->GetInstance(description.height, description.width));
}

void ZBaseStyle::ReadFonts(ZDataNode& root) {
  ZDataNode* fonts = root.GetRequiredSubItem(ZString("fonts"));
  for (int32_t n = 0; n < kStyleFontCount; ++n) {
    ZDataNode* node = nullptr;
    float multiplier = 1.0f;
    // Font 7 may be absent from the sheet: it is then made from "large3" at three times its size,
    // so a height of 20 becomes 60 before scaling. The other fonts are required.
    if (n == 7 && !fonts->HasSubItem(ZString("large4"))) {
      node = fonts->GetRequiredSubItem(ZString("large3"));
      multiplier = 3.0f;
    } else {
      node = fonts->GetRequiredSubItem(ZString(kStyleFontNames[n]));
    }
    float width = 0.0f;
    float height = 12.0f;
    LoadFontSize(*node, multiplier, width, height);

    ZDataNode* face = nullptr;
    for (ZDataNode* item = node->SubItems().First(); item != nullptr; item = item->Next()) {
      // The length test keeps out longer names that merely begin with "face". The first face with
      // a non-empty name wins.
      if (item->Name().Length() != 4 || item->Name().CompareNoCase(0, ZString("face"), 0, 4) != 0) continue;
      if (!ReadText(*item, "name").IsEmpty()) {
        face = item;
        break;
      }
    }
    ZFont& font = fonts_[n];
    if (face != nullptr) {
      // A height on the face replaces the size read from the font node.
      LoadFontSize(*face, multiplier, width, height);
      ZFontDescription d;
      d.family = ReadText(*face, "name");
      d.italic = ReadInt(*face, "italic", 0) != 0;
      d.bold = ReadInt(*face, "bold", 0) != 0;
      d.anyStyle = true;
      d.height = height;
      d.width = width;
      SelectFont(font, d);
    } else if (node->HasAttribute(ZHashedName("id"))) {
      const ZString id = node->GetAttribute().GetText();
      const bool italic = ReadInt(*node, "italic", 0) != 0;
      const bool bold = ReadInt(*node, "bold", 0) != 0;
      ZResource& resource = GetResources().GetResource(id);
      font.SelectFromStream(resource.GetMemoryStream(), bold, italic, height, width);
    } else {
      ZFontDescription d;
      d.family = ZString("Roboto");
      d.anyStyle = true;
      d.height = height;
      d.width = width;
      SelectFont(font, d);
    }
    // Letter spacing is held in 64ths of a unit: 1.5 in the sheet is stored as 96. These three
    // values come from the font node, not from the face.
    font.letterSpacing = static_cast<int32_t>(std::nearbyint(ReadFloat(*node, "spacebetweenchars", 0.0f) * 64.0f));
    font.verticalShift = ReadInt(*node, "verticalshift", 0);
    font.verticalSpace = ReadInt(*node, "verticalspace", 0);
  }
}

void ZBaseStyle::ReadTextShadows(ZDataNode& root) {
  ZDataNode* rendering = root.ProvideSubItem(ZString("contentrendering"));
  for (int32_t type = 0; type < kStyleTypeCount; ++type) {
    ZDataNode* item = rendering->ProvideSubItem(ZString(kStyleTypeNames[type]));
    // Kept in 8 bits, so a sheet value of 300 wraps to 44 instead of stopping at 255.
    textShadowAlphas_[type] = static_cast<uint8_t>(ReadInt(*item, "textshadowalpha", 0));
  }
}

// An unknown number gives font 0. The capitals flag is written into the shared font on each call,
// so it holds only until the same font is asked for again for another control.
ZFont* ZBaseStyle::GetFont(int32_t fontNumber, const ZControl* control, uint8_t) {
  if (fontNumber < 0 || fontNumber >= kStyleFontCount) fontNumber = 0;
  ZFont& font = fonts_[fontNumber];
  font.capitals = enableUpperCase_ != 0 && (control == nullptr || control->IsUpperCase());
  return &font;
}

// A number outside the table gives 0 and does not raise.
int32_t ZBaseStyle::GetMetric(int32_t index) {
  return index >= 0 && index < kStyleMetricCount ? metrics_[index] : 0;
}

// No control counts as type 0; a type outside the table has no shadow.
uint8_t ZBaseStyle::GetTextShadowAlpha(const ZControl* control) {
  const int32_t type = control != nullptr ? control->ControlType : 0;
  return type >= 0 && type < kStyleTypeCount ? textShadowAlphas_[type] : 0;
}
