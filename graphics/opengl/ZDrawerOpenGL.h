// The GPU back end of the drawer interface: draws a window's frame through
// OpenGL (GLX on X11) instead of into a bitmap.
//
// Contexts. One framebuffer configuration is chosen for the process
// (RGBA 8/8/8, no alpha, double buffered, depth 16, no stencil, window
// drawable); ChooseVisual gives its visual, with which the window layer
// creates the windows that draw through OpenGL (a window's visual is fixed
// when it is made). A hidden global context, on an unmapped 1 x 1 window
// of its own, owns the texture name space; every window's context shares
// it, so a picture uploaded once draws in every window. CreateContext
// makes the global context on first use and the window's context; a
// failure leaves one of eight texts (and the X error, or the system
// error, after it) in ErrorText and returns false; the next call tries
// again.
//
// Frames. SetupWindow decides once per window whether it draws into an
// off-screen framebuffer, which keeps the previous frame (so a frame may
// repaint only the dirty part): when the maximum texture size is above
// 4096, framebuffer objects exist and the GPU setting "Enable" is not 2.
// BeginFrame makes the context current and sets the frame's state and
// the window's repaint-all flag (clear only when the buffer kept the
// previous frame); EndFrame copies the buffer to the window, draws the
// inactive-window overlay and swaps. Coordinates are frame units with
// integers on pixel centres, y downwards.
//
// Drawing slots run between BeginFrame and EndFrame; each applies the clip
// (the scissor box is set lazily), chooses its blend factors and leaves
// texture 0 bound. Draw modes map to blend factors: Modulate, Copy,
// Invert, Add and Subtract have their own; every other drawing mode blends
// by alpha. A mode outside 1 to 26 draws nothing. Curved fills up to
// radius 64 come from anti-aliased masks cached per radius, larger ones
// are geometry. No slot raises to its caller.
//
// GUI thread only: a context is current only inside SetupWindow, a frame,
// GetScreenShot and Shutdown. The texture deletion queue (ZGLTexture.h)
// is the only state under a lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZDrawer.h"

struct _XDisplay;
class ZGLTexture;
class ZOpenGLWindowOwner;

class ZDrawerOpenGL : public ZDrawer {
 public:
  ZDrawerOpenGL() = default;
  ~ZDrawerOpenGL() override;
  ZDrawerOpenGL(const ZDrawerOpenGL&) = delete;
  ZDrawerOpenGL& operator=(const ZDrawerOpenGL&) = delete;

  // The visual of the process-wide framebuffer configuration (chosen on
  // first use): its X visual id and depth, for XMatchVisualInfo or
  // XGetVisualInfo. False, with the reason in error when given, on a
  // display without GLX 1.3 or without a matching configuration.
  static bool ChooseVisual(_XDisplay* display, unsigned long& visualId, int32_t& depth,
                           ZString* error = nullptr);

  // Whether the display's GL renderer is a software rasteriser (Mesa's
  // llvmpipe, softpipe, swrast), told once per display: without a GLX call
  // where the display offers no direct rendering (no DRI2 or DRI3) or
  // LIBGL_ALWAYS_SOFTWARE is set; else from the renderer's name, read of a
  // probe context made on a 1 x 1 window and destroyed at once, before any
  // window's context. False where the probe fails (no GLX).
  static bool SoftwareRenderer(_XDisplay* display);
  // The renderer's name that SoftwareRenderer read (empty before).
  static const ZString& RendererName();

  // The window's context on the display; the window must have the visual
  // of ChooseVisual. False leaves the reason in ErrorText.
  bool CreateContext(_XDisplay* display, unsigned long window);
  const ZString& ErrorText() const { return errorText_; }
  bool HasContext() const { return context_ != nullptr; }
  // The cached corner and disc masks (radius 1 to 64; empty until drawn).
  const ZAlphaMask& RoundRectangleMask(int32_t radius) const { return roundMasks_[radius - 1]; }
  const ZAlphaMask& CircleMask(int32_t radius) const { return circleMasks_[radius - 1]; }

  // The per-window set-up, with what the drawer reads of its window (not
  // owned; null: nothing is read or set).
  void SetupWindow(ZOpenGLWindowOwner* owner);
  void BeginFrame(int32_t width, int32_t height, double scaleX = 1.0, double scaleY = 1.0);
  void EndFrame();
  // The window's pixels at the device size, top row first, opaque.
  void GetScreenShot(ZBitmap& bitmap);
  // Forgets the window: the off-screen buffer and its texture are deleted
  // with the context current, then the context.
  void ReleaseContext();
  // Process-wide: deletes every texture, the global context and its
  // window. Called when the GUI goes away.
  static void Shutdown();

  // The off-screen buffer (0: the window draws directly) and its texture.
  uint32_t FramebufferName() const { return framebuffer_; }
  uint32_t FramebufferTexture() const { return framebufferTexture_; }
  int32_t FramebufferWidth() const { return framebufferWidth_; }
  int32_t FramebufferHeight() const { return framebufferHeight_; }

  // Process-wide state, for the window layer and the tests: the context
  // that owns the textures (null before the first context), the
  // configuration's GLX_FBCONFIG_ID (-1 before), whether textures may
  // have any size, the maximum texture size.
  static void* GlobalContext();
  static int32_t ConfigId();
  static bool NonPowerOfTwo();
  static int32_t MaxTextureSize();

  // Test hooks, process-wide: textures and the off-screen buffer from now
  // on use powers of two; the maximum texture size the next set-ups take
  // instead of the driver's (0: the driver's).
  static void TestClearNonPowerOfTwo();
  static void TestOverrideMaxTextureSize(int32_t size);
  // Test hook: how many of the names 1..highestName are live textures in
  // the shared name space (0 before the first context).
  static int32_t TestLiveTextureCount(uint32_t highestName);

  // --- ZDrawer
  int32_t GetWidth() const override { return deviceWidth_; }
  int32_t GetHeight() const override { return deviceHeight_; }

  ZAlphaMask* GetIcon(int32_t index) override;
  ZBitmap* GetStyleBitmap(int32_t index) override;
  ZFont* GetFont(int32_t index) override;
  ZColor GetColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetStateFlags() const override;
  void SetStateFlags(uint8_t flags) override;

  ZRect GetClipRect() const override { return clip_; }
  // A rectangle equal to the current one leaves the scissor box alone.
  void SetClipRect(ZRect rect) override;

  void PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) override;
  void BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override;
  void AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override;
  void StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override;
  void BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override;
  void StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                  ZDrawMode mode) override;
  void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                     uint8_t alpha, ZDrawMode mode) override;
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override;

  void LineTo(ZPoint to, ZPen pen) override;
  void Line(ZPoint from, ZPoint to, ZPen pen) override;
  void LineToF(ZPointF to, ZPen pen) override;
  void LineToF(ZPointF from, ZPointF to, ZPen pen) override;
  void LineToF() override;

  void Rectangle(ZRect rect, ZColor color, ZDrawMode mode) override;
  void FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) override;
  void FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction,
                             ZDrawMode mode) override;
  void RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override;
  void Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) override;

  void PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) override;
  void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) override;
  void FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override;
  void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override;
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override;
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2,
                            ZDrawMode mode, ZPoint origin) override;
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                    ZDrawMode mode, ZPoint origin) override;

  void SetPixel(ZPoint point, ZColor color) override;

 private:
  // 0: no off-screen buffer; 1: it kept the previous frame; 2: new storage.
  int32_t PrepareFramebuffer();
  // Deletes the off-screen buffer and its texture (a context of this
  // drawer current); the window draws directly after.
  void DeleteFramebuffer();
  void ApplyClip();
  // False for a mode that draws nothing.
  static bool SetBlendMode(ZDrawMode mode);
  // Clip, blend mode, the pen's colour and width, then glBegin of the
  // primitive; false (nothing begun) for a mode that draws nothing.
  bool BeginLines(const ZPen& pen, uint32_t primitive);  // a GLenum
  // The next point of the open line strip: begins the strip at its first
  // point, later points only take the pen's colour.
  bool ContinueStrip(const ZPen& pen);
  // One quad over the pixels of dst showing the region of the texture.
  void PaintGLTexture(const ZRect& dst, const ZRect& region, const ZGLTexture* texture, ZDrawMode mode);
  void PaintGLTexture(const ZRectF& dst, const ZRect& region, const ZGLTexture* texture, ZDrawMode mode);
  // The quad with its corners at pixel edges (left - 0.5 and so on);
  // enlarged: the region is smaller than the quad both ways.
  void PaintQuad(double left, double top, double right, double bottom, bool enlarged, const ZRect& region,
                 const ZGLTexture* texture, ZDrawMode mode);
  // Binds the texture with "nearest" for a sharp one drawn enlarged, else
  // "linear".
  static void BindFiltered(const ZGLTexture* texture, bool enlarged);
  // The blits that stretch a region of a bitmap (StretchBlt and its two
  // tiling forms) through one texture and one quad.
  void StretchTextured(const ZRect& dst, const ZBitmap* source, const ZRect& sourceRect, uint8_t alpha,
                       ZDrawMode mode, int32_t tiling);
  void MakeCurrent();
  void MakeNoneCurrent();
  // The context current on the window again by way of another drawable:
  // a driver reads a window's new size when its context is bound to a
  // drawable other than its last (Mesa's software renderers otherwise only
  // after the next swap, so one frame would draw at the old size).
  void RebindForNewSize();
  // The per-point offsets of a polyline for the half width, into
  // offsets_ (n pairs): each point's normal (the bisector at inner points
  // whose normals do not nearly cancel) times the half width.
  void ComputePolylineOffsets(const ZPointF* points, int32_t n, double halfWidth);
  // A thick polyline through the points (already offset): two feathered
  // strips and the solid core.
  void DrawThickPolyline(const ZPointF* points, int32_t n, ZPen pen);
  // The n points of a quarter circle strictly between its ends, at the
  // angles (i + 1) * (pi / 2) / (n + 1): into quarterA_ and quarterB_
  // radius * sin and radius * cos, or (minus form) radius - radius * cos
  // and radius - radius * sin.
  void ComputeQuarterCircle(double radius, int32_t n, bool minusForm);
  // Grows a scratch array to at least count elements; never shrinks.
  template <typename A>
  static void Reserve(A& array, int32_t count) {
    if (array.Count() < count) array.SetCount(count);
  }

  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
  void* context_ = nullptr;
  int32_t deviceWidth_ = 0;
  int32_t deviceHeight_ = 0;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool scaled_ = false;
  ZOpenGLWindowOwner* owner_ = nullptr;
  ZRect clip_;
  bool scissorStale_ = false;
  int32_t openStrip_ = 0;
  uint32_t framebuffer_ = 0;
  uint32_t framebufferTexture_ = 0;
  int32_t framebufferWidth_ = 0;
  int32_t framebufferHeight_ = 0;
  ZString errorText_;
  // Scratch arrays of the vector shapes, grown to powers of two and kept:
  // polyline offsets and points (double pairs), vertices (float pairs)
  // and vertex colours (bytes red, green, blue, alpha).
  ZAlignedArray<double, 0> offsets_;
  ZAlignedArray<double, 0> points_;
  ZAlignedArray<float, 0> vertices_;
  ZAlignedArray<uint32_t, 0> colours_;
  // The quarter-circle values and the graph's spreading copy.
  ZAlignedArray<double, 0> quarterA_;
  ZAlignedArray<double, 0> quarterB_;
  ZAlignedArray<float, 0> spread_;
  // Corner masks of the rounded fills (entry i: radius i + 1, 2r x 2r) and
  // disc masks (2r + 1 square), made on first use and kept.
  static constexpr int32_t kMaskRadii = 64;
  ZAlphaMask roundMasks_[kMaskRadii];
  ZAlphaMask circleMasks_[kMaskRadii];
};
