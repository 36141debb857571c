// The framework's shared word lists for enumerated settings keys, GUI
// description attributes and typed GUI values.
//
// Each accessor returns one table, created on first use in a function-local
// static (thread-safe initialisation) and kept until exit. Users of one list
// share its table; equal lists with different users (FontLayout and
// HorizontalAlign) are separate tables. Saving writes table.Word(index);
// loading takes table.FindOr(text, the user's default below).
#pragma once

#include <cstdint>

#include "core/ZKeywordTable.h"

class ZString;

namespace ZKeywords {

// Colour filter "ColorizeAlgorithm" and the style engine's attribute:
// Full brightness, Linear brightness, Brightness only saturated.
const ZKeywordTable& ColorizeAlgorithm();
inline constexpr int32_t kColorizeAlgorithmDefault = 0;

// Random modulator "Mode": Smooth, Steps, Change on MIDI note.
const ZKeywordTable& RandomModulatorMode();
inline constexpr int32_t kRandomModulatorModeDefault = 0;

// Modular host processor "TVOBy": Note-on velocity, Constant, Length.
const ZKeywordTable& TvoBy();
inline constexpr int32_t kTvoByDefault = 0;

// Harmonics generator "DetectionMode" and the typed GUI value's "default"
// and "value": Quick, Accurate by detection, Accurate by pitch.
const ZKeywordTable& HarmonicsDetectionMode();
inline constexpr int32_t kHarmonicsDetectionModeDefault = 2;

// Control style font template "fontlayout": Left, Center, Right. The user
// stores layout values, not indexes: kFontLayoutFirstValue + index, and
// kFontLayoutDefaultValue for any other word.
const ZKeywordTable& FontLayout();
inline constexpr int32_t kFontLayoutFirstValue = 8;
inline constexpr int32_t kFontLayoutDefaultValue = 9;
// The layout value of a "fontlayout" text: 8, 9 or 10, else 9.
int32_t FontLayoutValue(const ZString& text);

// Formatted-text "align" and the GUI description's enumerated type:
// Left, Center, Right.
const ZKeywordTable& HorizontalAlign();
inline constexpr int32_t kHorizontalAlignDefault = 1;

// Formatted-text elements' and cells' "valign" and the GUI description's
// enumerated type: Top, Center, Bottom.
const ZKeywordTable& VerticalAlign();
inline constexpr int32_t kVerticalAlignDefault = 1;

// The GUI description's check state: off, on, grayed.
const ZKeywordTable& CheckState();
inline constexpr int32_t kCheckStateDefault = 0;

// Multiband ceiling stage "LimiterMode" and its enumerated parameter type:
// Manual, Automatic output gain compensation, Automatic threshold compensation.
const ZKeywordTable& LimiterMode();
inline constexpr int32_t kLimiterModeDefault = 0;

// Follower modulator "FollowerMode": Linear, Squared, Logarithmic, Direct.
const ZKeywordTable& FollowerMode();
inline constexpr int32_t kFollowerModeDefault = 0;

// Transient modulator "TransientMode": Enhanced, Basic,
// Enhanced (attack only), Basic (attack only).
const ZKeywordTable& TransientMode();
inline constexpr int32_t kTransientModeDefault = 0;

// Analyzer "AnalyzerChannelMode": Left, Right, Mix, Left and right.
const ZKeywordTable& AnalyzerChannelMode();
inline constexpr int32_t kAnalyzerChannelModeDefault = 2;

// Analyzer "WindowType": Rectangular, Hamming, Hann, Blackman, Cosine,
// Lanczos, Bartlett, Gauss, Kaiser.
const ZKeywordTable& AnalyzerWindowType();
inline constexpr int32_t kAnalyzerWindowTypeDefault = 2;

// The style engine's inversion attribute: Not inverted, Inverted,
// By the parent, Automatic.
const ZKeywordTable& Inversion();
inline constexpr int32_t kInversionDefault = 3;

// Control description "captiontype" and the GUI description's enumerated
// type: none, small, normal, large.
const ZKeywordTable& CaptionType();
inline constexpr int32_t kCaptionTypeDefault = 0;

// Multiparameter "Mode": Normal, Switch, Trigger, Banks, Meter.
const ZKeywordTable& MultiparameterMode();
inline constexpr int32_t kMultiparameterModeDefault = 0;

// Modulator "Mode": Normal, Envelope, MIDI Envelope, Random, Pitch.
const ZKeywordTable& ModulatorMode();
inline constexpr int32_t kModulatorModeDefault = 0;

// Oscillator shape "op": Mul, Add, Sub, Max, Min.
const ZKeywordTable& ShapeOperation();
inline constexpr int32_t kShapeOperationDefault = 0;

// Style engine "fill", "hfill" and "vfill": Stretch, HPattern, VPattern,
// Pattern, Disabled. (An empty value keeps the parent style's fill; that
// choice is the style engine's.)
const ZKeywordTable& FillMode();
inline constexpr int32_t kFillModeDefault = 0;

// Control content "icon", the formatted-text icon element's "icon" and the
// typed GUI variable: yes, no, notice, question, exclamation.
const ZKeywordTable& IconType();
inline constexpr int32_t kIconTypeDefault = 0;

// Formatted-text elements' "color" and the typed GUI variable:
// text, shape, red, green, blue.
const ZKeywordTable& ColorSource();
inline constexpr int32_t kColorSourceDefault = 1;

// Button "modalvalue" and the GUI description's enumerated type:
// none, ok, cancel, yes, no.
const ZKeywordTable& ModalValue();
inline constexpr int32_t kModalValueDefault = 0;

// Modulator "ActionOn" and "ActionOff": Start single, Start, Start forced,
// Start legato, Stop single, Stop, Ignore.
const ZKeywordTable& ModulatorAction();
inline constexpr int32_t kModulatorActionDefault = 0;

// The typed GUI value's "default" and "value" for priorities: Idle, Lowest,
// Low, Normal, High, Highest, Critical.
const ZKeywordTable& Priority();
inline constexpr int32_t kPriorityDefault = 3;

// Multiparameter "ValueMode": Percents, Percents (-100% to 100%),
// By first parameter, By bank name, By bank names with percents,
// By bank name interpolated, By bank name interpolated log, By bank number.
const ZKeywordTable& MultiparameterValueMode();
inline constexpr int32_t kMultiparameterValueModeDefault = 0;

// Multiband "CrossoverMode": 6dB/oct A, 6dB/oct B, 12dB/oct, 24dB/oct,
// 48dB/oct, 72dB/oct, 96dB/oct, 120dB/oct.
const ZKeywordTable& CrossoverMode();
inline constexpr int32_t kCrossoverModeDefault = 3;

// Font styles: directory "font", style "captionfont", control content and
// control description "font", the style engine and the typed GUI variable:
// normal, bold, italic, small, large1, large2, large3, large4.
const ZKeywordTable& FontStyle();
inline constexpr int32_t kFontStyleDefault = 0;

// The style engine's orientation attribute: Vertical, Vertical inverted,
// Vertical double, Vertical double inverted, Horizontal, Horizontal inverted,
// Horizontal double, Horizontal double inverted.
const ZKeywordTable& Orientation();
inline constexpr int32_t kOrientationDefault = 2;

// Corner layout "target": corner0, corner1, corner2, corner3, left, top,
// right, bottom. There is no default: FindCornerTarget raises instead.
const ZKeywordTable& CornerTarget();
// Index of a "target" text; any other word raises
// "Invalid target for corner layout." (code 0).
int32_t FindCornerTarget(const ZString& text);

// ADSR "ADSRTempoSync": Off, Straight, Straight & Triplets (4),
// Straight & Triplets (8), Straight & Triplets (16), 1/16, 1/8, 1/4.
const ZKeywordTable& AdsrTempoSync();
inline constexpr int32_t kAdsrTempoSyncDefault = 0;

// Dynamics detector and ceiling stage "AttackMode" and "ReleaseMode":
// Slowest, Slow, Medium, Fast, Fastest, Extreme, Custom, Custom (logarithmic).
const ZKeywordTable& DetectorSpeed();
inline constexpr int32_t kDetectorSpeedDefault = 3;

// Style sheet generated rectangles' "op": the drawing modes None (0) to
// DarkenByContrast (26), in the order of graphics/ZDrawer.h's ZDrawMode.
// A text that names none keeps AlphaBlend.
const ZKeywordTable& DrawMode();
inline constexpr int32_t kDrawModeDefault = 1;

// Style sheet "cornertype": Normal, Round, Round exterior, Round left line,
// Round right line, Round left & right line, Round top line, Round bottom
// line, Round top & bottom line, Triangle, Triangle exterior.
const ZKeywordTable& CornerType();
inline constexpr int32_t kCornerTypeDefault = 1;

// Control content "alignment" and control description "layoutplacement":
// a code whose low two bits place horizontally (0 centre, 1 left, 2 right)
// and whose next two place vertically (0 centre, 1 top, 2 bottom). Codes 3
// and 7 place nothing and hold the words "yyy" and "xxx".
const ZKeywordTable& Alignment();
inline constexpr int32_t kAlignmentDefault = 0;

// Formatted-text size values that name a style metric, in the style's
// metric order (XSpaceInZContent 0 ... UnitColorizeTracker 49); a word that
// is none of them names metric 0.
const ZKeywordTable& StyleMetric();
inline constexpr int32_t kStyleMetricDefault = 0;

}  // namespace ZKeywords
