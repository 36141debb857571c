// The base style: everything of the style interface that does not paint.
// It owns the style library (a resource library whose definition is the
// style sheet, root "zstyle", with the images its "resources" name) and,
// once initialised, serves from it the 50 metrics, the eight fonts, the
// scale, the 138 standard icons (decoded from the built-in tables when
// first asked for), the five message bitmaps, the sixteen cursors, the
// colours of each state and the user style settings.
//
//   LoadResources / SetResources / SaveResources  the style library
//   Initialize     reads the sheet: switches, main colours, Resize and the
//                  scale (Resize x the primary screen's scale), metrics,
//                  icon size, message bitmaps, fonts, colours and text
//                  shadows; again after every settings change
//   ApplySettings / StoreSettings / HasSameSettings  the user's settings
//                  ("Resize", "ColorScheme", "SetDefaultColors", "Style",
//                  "InvertColors", "EnableUpperCase", "MainColor0".."4")
//                  on the sheet's root, into a node, compared with a node
//
// Failures: without a library, "Style resources have not been loaded."
// from everything that reads it; a missing "fonts" or font node (other
// than "large4") propagates the document's required-item failure.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/styles/ZCursorImage.h"
#include "gui/styles/ZStyles.h"

class ZDataNode;
struct ZBuiltInIcon;

// Metric numbers of GetMetric (the sheet's root keys of the same names).
enum ZStyleMetric : int32_t {
  kMetricXSpaceInZContent = 0,
  kMetricYSpaceInZContent,
  kMetricXBorderInZContent,
  kMetricYBorderInZContent,
  kMetricDefLayoutSpace,
  kMetricDefGridLayoutSpace,
  kMetricScrollerLayoutSpace,
  kMetricLabelSpace,
  kMetricDefaultListBoxItemHeight,
  kMetricListBoxItemCheckBoxSize,
  kMetricDefaultTreeItemHeight,
  kMetricTreeItemCheckBoxSize,
  kMetricTabSetLeftSize,
  kMetricTabSetRightSize,
  kMetricTabSetOverlapSize,
  kMetricMenuBarLeftSize,
  kMetricMenuBarRightSize,
  kMetricMenuBarOverlapSize,
  kMetricMaxStdIconSizeX,
  kMetricMaxStdIconSizeY,
  kMetricMaxStdBitmapSizeX,
  kMetricMaxStdBitmapSizeY,
  kMetricHSplitterSize,
  kMetricVSplitterSize,
  kMetricWindowBorderSizeX,
  kMetricWindowBorderSizeY,
  kMetricNoColor2ForTextAndShapes,
  kMetricAutoColorInvertLimit,
  kMetricAutoColorInvertPhysical,
  kMetricBarMeterLineSize,
  kMetricBarMeterAlpha,
  kMetricBarMeterBackgroundAlpha,
  kMetricBarMeterColorize,
  kMetricBarMeterMinLightness,
  kMetricSelectorGradient,
  kMetricSelectorAlpha,
  kMetricValueButtonAlpha,
  kMetricValueButtonColorize,
  kMetricGraphGridAlpha,
  kMetricGraphGridSmallAlpha,
  kMetricGraphUnitsAlpha,
  kMetricPointGraphAlpha,
  kMetricPointGraphAxisAlpha,
  kMetricUnitAlphaValueButton,
  kMetricUnitAlphaSwitcher,
  kMetricUnitAlphaTracker,
  kMetricUnitAlphaProgressBar,
  kMetricUnitColorizeValueButton,
  kMetricUnitColorizeSwitcher,
  kMetricUnitColorizeTracker,
  kStyleMetricCount
};

class ZBaseStyle : public ZStyles {
 public:
  static constexpr int32_t kIconCount = 138;
  // The largest "Resize" the sheet may ask; beyond it the sheet's value reads as 1.
  static constexpr double kMaximumResize = 8.0;
  // "Resize" as asked, or 1 where it is below 0.1, above `limit` or not a
  // number: beyond 8 a length of the sheet no longer fits a screen, and far
  // beyond it no longer fits an int32.
  static double BoundedResize(double asked, double limit = kMaximumResize) {
    return asked >= 0.1 && asked <= limit ? asked : 1.0;
  }
  static constexpr int32_t kColorCount = 5;
  static constexpr int32_t kMainColorCount = 5;

  ZBaseStyle();
  ~ZBaseStyle() override;

  using ZStyles::AdjustColor;
  using ZStyles::GetColor;

  void LoadResources(ZStream& stream) override;
  void SetResources(ZResourceLibrary* library) override;
  void SaveResources(ZStream& stream) override;
  // The set folder, else the folder of the owner module's file.
  ZString& GetStylePath(ZString& path) override;
  // The titles of the folder's "zstyle" files, sorted.
  void ListStyles(ZStringArray& names) override;
  void ApplySettings(ZDataNode& node) override;
  void StoreSettings(ZDataNode& node) override;
  bool HasSameSettings(ZDataNode& node) override;
  void Initialize(ZWindowsModule* owner) override;
  ZAlphaMask* GetStandardMask(int32_t index) override;
  ZBitmap* GetMessageBitmap(int32_t index) override;
  ZFont* GetFont(int32_t fontNumber, const ZControl* control, uint8_t stateFlags) override;
  ZCursorImage* GetCursor(int32_t number) override;
  ZColor& GetColor(ZColor& out, int32_t colorNumber, const ZControl* control, uint8_t stateFlags) override;
  ZColor& GetOverlayColor(ZColor& out) override;
  ZColor& AdjustColor(ZColor& out, ZColor& color, const ZControl* control, uint8_t stateFlags) override;
  int32_t GetMetric(int32_t index) override;
  uint8_t GetTextShadowAlpha(const ZControl* control) override;
  void AdjustRectForCaption(const ZControl* control, ZRect& rect) override;
  int32_t AddBorders(const ZControl* control, bool vertical, int32_t size) override;
  int32_t RemoveBorders(const ZControl* control, bool vertical, int32_t size) override;
  void GetContentRect(const ZControl* control, ZRect& client, ZRect& content) override;
  bool IsInCaption(const ZControl* control, ZPoint point) override;
  ZSize& GetOverhang(ZSize& out, const ZControl* control) override;
  ZSize GetDefaultLayoutBorders(const ZControl* control) override;
  ZSize& GetCaptionSize(ZSize& out, const ZControl* control) override;
  void PrepareCollapse(ZControl* window) override;
  ZControl* GetCaptionButtonControl(ZCaptionButton*) override { return nullptr; }
  int32_t ScaleX(int32_t value) override { return ZScaleStyleLength(value, scale_); }
  int32_t ScaleY(int32_t value) override { return ZScaleStyleLength(value, scale_); }
  double GetScale() override { return scale_; }
  ZSize& GetMinimalSize(ZSize& out, const ZControl* control, ZSize clientSize, int32_t borderKind) override;
  int32_t AttachCaptionPanel(ZControl*) override { return 1; }
  bool PreviewEvent(ZControl*, ZControlEvent&) override { return false; }
  void DetachCaptionPanel(ZControl*) override {}
  ZColor& GetValueButtonColor(ZColor& out, const ZControl* control, double value) override;
  ZColor& GetItemValueColor(ZColor& out, const ZControl* control, double value) override;
  ZColor& GetBarMeterColor(ZColor& out, const ZControl* control) override;

  // --- declared here, answered by the painting style
  // Whether the control's content uses the inverted colours.
  virtual bool IsContentInverted(const ZControl* control, uint8_t stateFlags);
  virtual int32_t GetCaptionHeight(int32_t controlType, int32_t captionKind, bool withoutTopBorder) = 0;
  virtual ZSize& GetElementBorders(ZSize& out, int32_t controlType, int32_t borderKind) = 0;

  // --- helpers

  // The built-in resource library's "zstyle" into LoadResources; on any
  // failure ApplySettings with an empty node instead.
  void LoadStyleResource();
  // The library; raises "Style resources have not been loaded." without.
  ZResourceLibrary& GetResources();
  bool HasResources() const { return resources_ != nullptr; }
  bool ResourcesHandedOver() const { return resourcesHandedOver_; }
  // A TGA (else JPEG) resource into the bitmap, 1 x 1 transparent when the
  // library has none; rescaled below 1.0 and from 1.5 on.
  void LoadBitmap(ZBitmap& bitmap, const ZString& name, bool rescale);
  // A mask resource, empty when the library has none (a broken one is
  // ignored); with rescale always resampled to the scale.
  void LoadMask(ZAlphaMask& mask, const ZString& name, bool rescale);
  // "height" and "width" of a font node times the multiplier, scaled;
  // nothing without "height".
  void LoadFontSize(const ZDataNode& node, float multiplier, float& width, float& height);
  // The five "MainColor" keys of a node (absent: 0xFF7F7F7F, and colour 4
  // colour 3 with alpha 0).
  static void ReadMainColors(ZDataNode& node, ZColor colors[kMainColorCount]);
  // The settings key of main colour `index` ("MainColor0" to "MainColor4").
  static const char* MainColorKey(int32_t index);
  // The user's colours and switches as a colour preset gives them: the
  // colours both as set and in use, and the two flags. The sheet is not
  // read again here (ApplySettings does that, from StoreSettings' node).
  void SetUserColors(const ZColor colors[kMainColorCount], bool invert, bool upperCase);
  // Merges the node's colour scheme ("ColorScheme" with
  // "SetDefaultColors") into it; a scheme that cannot be read removes the
  // colour keys instead.
  void ApplyColorScheme(ZDataNode& node);
  // The largest of red, green and blue; the inversion of a main colour.
  static int32_t MaxChannel(ZColor color);
  static ZColor InvertColor(ZColor color);

  // --- state, for the painting style and the tests
  ZColor MainColor(int32_t index) const { return mainColors_[index]; }
  ZColor MainColorAsRead(int32_t index) const { return mainColorsRead_[index]; }
  ZColor NormalColor(int32_t index) const { return normalColors_[index]; }
  ZColor InvertedColor(int32_t index) const { return invertedColors_[index]; }
  float AlphaFactor(int32_t index) const { return alphaFactors_[index]; }
  bool InvertColors() const { return invertColors_ != 0; }
  bool EnableUpperCase() const { return enableUpperCase_ != 0; }
  double Resize() const { return resize_; }
  // A scaled copy for a window on a screen of a larger scale asks a Resize
  // beyond the sheet's limit by that screen's factor.
  void SetResizeLimit(double limit) { resizeLimit_ = limit; }
  int32_t ColorScheme() const { return colorScheme_; }
  int32_t IconSize() const { return iconWidth_; }
  const ZBuiltInIcon* IconSet() const { return iconSet_; }
  ZFont& FontAt(int32_t index) { return fonts_[index]; }
  void SetDefaultLayoutBorders(int32_t controlType, ZSize borders) { layoutBorders_[controlType] = borders; }

  // The primary screen's scale; the window system installs its own. Null
  // reads 1.0.
  static inline double (*PrimaryScale)() = nullptr;

  // --- for the textured style's scaled copies, which share the library of
  // the style that made them
  // Forgets the library without deleting it; the style has none after.
  ZResourceLibrary* ForgetResources() {
    ZResourceLibrary* library = resources_;
    resources_ = nullptr;
    return library;
  }
  // Owns the library in place of the one it had (deleted), as a loaded
  // one: not handed over.
  void AdoptResources(ZResourceLibrary* library);

 protected:
  // The state alpha factor of a state flags byte.
  float StateAlpha(uint8_t stateFlags) const;
  // The borders of a control: the window border metrics with its
  // window-border flag, else GetElementBorders of its type.
  ZSize ControlBorders(const ZControl* control, int32_t borderKind);

 private:
  void ReadMetrics(ZDataNode& root);
  void ReadFonts(ZDataNode& root);
  void SelectFont(ZFont& font, const ZFontDescription& description);
  void ReadColors(ZDataNode& root);
  void ReadTextShadows(ZDataNode& root);
  void ApplyMainColors();

  ZCursorImage cursors_[kStyleCursorCount];
  ZFont fonts_[kStyleFontCount];
  ZAlphaMask masks_[kIconCount];
  ZBitmap messageBitmaps_[kStyleMessageBitmapCount];
  ZColor normalColors_[kColorCount];
  ZColor invertedColors_[kColorCount];
  int32_t metrics_[kStyleMetricCount] = {};
  const ZBuiltInIcon* iconSet_ = nullptr;
  int32_t iconWidth_ = 13;
  int32_t iconHeight_ = 13;
  float alphaFactors_[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // disabled, focused, highlighted, clicked
  ZResourceLibrary* resources_ = nullptr;
  uint8_t invertColors_ = 0;
  uint8_t enableUpperCase_ = 0;
  ZColor mainColors_[kMainColorCount];
  ZColor mainColorsRead_[kMainColorCount];
  double resize_ = 1.0;
  double resizeLimit_ = kMaximumResize;
  double scale_ = 1.0;
  int32_t colorScheme_ = -1;
  bool resourcesHandedOver_ = false;
  ZSize layoutBorders_[kStyleTypeCount];
  uint8_t textShadowAlphas_[kStyleTypeCount] = {};
};
