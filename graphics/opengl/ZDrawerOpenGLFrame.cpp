// The per-window set-up, the off-screen buffer, frames, the clip and the
// screenshot read-back.
#include <GL/glx.h>

#include <cmath>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "graphics/opengl/ZGLTexture.h"
#include "graphics/opengl/ZOpenGLWindowOwner.h"

namespace {

// The test hook's maximum texture size; 0: the driver's.
int32_t gOverriddenMaxTextureSize = 0;

int32_t RoundToInt(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

ZDrawerOpenGL::~ZDrawerOpenGL() { ReleaseContext(); }

bool ZDrawerOpenGL::NonPowerOfTwo() { return ZGLTexture::NonPowerOfTwo(); }
int32_t ZDrawerOpenGL::MaxTextureSize() { return ZGLTexture::MaxTextureSize(); }
void ZDrawerOpenGL::TestClearNonPowerOfTwo() { ZGLTexture::SetNonPowerOfTwo(false); }
// Zero or less gives the choice back to the driver. SetupWindow reads the value, so a change waits
// for the next set-up.
void ZDrawerOpenGL::TestOverrideMaxTextureSize(int32_t size) { gOverriddenMaxTextureSize = size > 0 ? size : 0; }

// Chooses between an off-screen buffer and drawing straight to the window; framebuffer_ is 0 for
// the latter, and the frame methods branch on that. The owner is stored even without a context.
void ZDrawerOpenGL::SetupWindow(ZOpenGLWindowOwner* owner) {
  owner_ = owner;
  if (context_ == nullptr) return;
  MakeCurrent();
  ZGLTexture::DeletePending();
  GLint queried = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &queried);
  const int32_t maxSize = gOverriddenMaxTextureSize > 0 ? gOverriddenMaxTextureSize : queried;
  ZGLTexture::SetMaxTextureSize(maxSize);
  if (maxSize <= 2048) ZGLTexture::SetNonPowerOfTwo(false);
  if (!zgl::StartContext()) {
    // A driver whose version cannot be read: draw directly, as simply as
    // it goes.
    ZGLTexture::SetNonPowerOfTwo(true);
    if (owner_ != nullptr) owner_->SetRepaintAll(true);
  } else {
    if (owner_ != nullptr) owner_->SetRepaintAll(true);
    const int32_t enable = owner_ != nullptr ? owner_->GpuEnable() : 1;
    // A second set-up of the same context starts from a new buffer.
    DeleteFramebuffer();
    // The limit is strict: a maximum of exactly 4096 draws directly, as does an owner whose
    // GpuEnable is 2.
    if (maxSize > 4096 && zgl::HasFramebufferObjects() && enable != 2) {
      // Errors left by earlier calls are drained, so that the checks below report on the new
      // objects.
      while (glGetError() != GL_NO_ERROR) {
      }
      GLuint framebuffer = 0;
      glGenFramebuffers(1, &framebuffer);
      if (glGetError() == GL_NO_ERROR && framebuffer != 0) {
        framebuffer_ = framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        if (glGetError() != GL_NO_ERROR || texture == 0) {
          glBindFramebuffer(GL_FRAMEBUFFER, 0);
          glDeleteFramebuffers(1, &framebuffer);
          framebuffer_ = 0;
        } else {
          framebufferTexture_ = texture;
          glBindTexture(GL_TEXTURE_2D, texture);
          const int32_t prepared = PrepareFramebuffer();
          if (owner_ != nullptr) owner_->SetRepaintAll(prepared == 0);
        }
      }
    }
  }
  if (framebuffer_ != 0) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  MakeNoneCurrent();
}

// Binds the buffer and fits its texture to the frame, with a context current. Returns 0 for no
// usable buffer, 1 when the size is unchanged and the old picture is kept, 2 when the storage is
// new and its content undefined. After 1 and 2 the buffer stays bound for the drawing that
// follows.
int32_t ZDrawerOpenGL::PrepareFramebuffer() {
  if (framebuffer_ == 0) return 0;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  int32_t width = frameWidth_;
  int32_t height = frameHeight_;
  if (!ZGLTexture::NonPowerOfTwo()) {
    width = ZGLTexture::PowerOfTwoAbove(width);
    height = ZGLTexture::PowerOfTwoAbove(height);
    if (width < 64) width = 64;
    if (height < 64) height = 64;
  }
  if (width == framebufferWidth_ && height == framebufferHeight_) return 1;
  framebufferWidth_ = width;
  framebufferHeight_ = height;
  glBindTexture(GL_TEXTURE_2D, framebufferTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, framebufferTexture_, 0);
  const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &drawBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return 2;
  // Incomplete: the window draws directly from now on, and the buffer and
  // its texture go at once (the texture would outlive the window).
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  DeleteFramebuffer();
  return 0;
}

// Needs a current context. The sizes must be cleared too: with an old size left over,
// PrepareFramebuffer would take a new buffer for a prepared one and give it no storage.
void ZDrawerOpenGL::DeleteFramebuffer() {
  if (framebuffer_ != 0) {
    const GLuint framebuffer = framebuffer_;
    glDeleteFramebuffers(1, &framebuffer);
  }
  if (framebufferTexture_ != 0) {
    const GLuint texture = framebufferTexture_;
    glDeleteTextures(1, &texture);
  }
  framebuffer_ = 0;
  framebufferTexture_ = 0;
  framebufferWidth_ = 0;
  framebufferHeight_ = 0;
}

// Leaves the context current until EndFrame, so the two go in pairs. Drawing uses frame units; 800
// by 600 at scale 1.5 fills 1200 by 900 device pixels.
void ZDrawerOpenGL::BeginFrame(int32_t width, int32_t height, double scaleX, double scaleY) {
  if (context_ == nullptr) return;
  MakeCurrent();
  ZGLTexture::DeletePending();
  frameWidth_ = width > 0 ? width : 0;
  frameHeight_ = height > 0 ? height : 0;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  scaled_ = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  const int32_t lastWidth = deviceWidth_, lastHeight = deviceHeight_;
  deviceWidth_ = RoundToInt(frameWidth_ * scaleX);
  deviceHeight_ = RoundToInt(frameHeight_ * scaleY);
  // A new size: the window's buffers follow it before this frame draws.
  if (deviceWidth_ != lastWidth || deviceHeight_ != lastHeight) RebindForNewSize();
  const int32_t prepared = PrepareFramebuffer();
  // Only 1 means that the last picture is still there; a new buffer or direct drawing needs a full
  // repaint.
  if (owner_ != nullptr) owner_->SetRepaintAll(prepared != 1);

  clip_ = {0, 0, frameWidth_ - 1, frameHeight_ - 1};
  // The scissor box also depends on the target's height, so it is set anew even if the clip is the
  // same.
  scissorStale_ = true;
  // The buffer is drawn in frame units and scaled when EndFrame copies it; without one the
  // viewport scales at once.
  const int32_t targetWidth = framebuffer_ != 0 ? frameWidth_ : deviceWidth_;
  const int32_t targetHeight = framebuffer_ != 0 ? frameHeight_ : deviceHeight_;
  glViewport(0, 0, targetWidth, targetHeight);
  glScissor(0, 0, targetWidth, targetHeight);
  ApplyClip();
  if (framebuffer_ == 0) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, frameWidth_, frameHeight_, 0.0, 0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Puts integer coordinates on pixel centres, which is why FillRectangle reaches half a pixel
  // further out on each side.
  glTranslated(0.5, 0.5, 0.0);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_LINE_SMOOTH);
  glDisable(GL_POLYGON_SMOOTH);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Ends an open strip, copies the buffer to the window, lays the owner's overlay on top, swaps and
// releases the context. The overlay comes after the copy so that it does not enter the buffer,
// whose picture carries over to the next frame.
void ZDrawerOpenGL::EndFrame() {
  if (context_ == nullptr) return;
  LineToF();
  if (framebuffer_ != 0) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, deviceWidth_, deviceHeight_);
    clip_ = {0, 0, deviceWidth_ - 1, deviceHeight_ - 1};
    scissorStale_ = true;
    ApplyClip();
    glMatrixMode(GL_MODELVIEW);
    // Without the half-pixel shift the quad's edges fall on the window's edges. The projection
    // still spans the frame, and the new viewport stretches it to the device size.
    glLoadIdentity();
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glColor4ub(255, 255, 255, 255);
    glBindTexture(GL_TEXTURE_2D, framebufferTexture_);
    // The minifying filter must be set in either case, as GL's default wants mipmaps that this
    // texture lacks.
    const GLint filter = scaled_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const double w = frameWidth_;
    const double h = frameHeight_;
    // The frame may fill only part of the texture: 800 by 600 in 1024 by 1024 gives u = 0.78 and v
    // = 0.59. Texture rows start at the bottom, so the quad's top corners take v and its bottom
    // corners 0.
    const double u = framebufferWidth_ > 0 ? w / framebufferWidth_ : 0.0;
    const double v = framebufferHeight_ > 0 ? h / framebufferHeight_ : 0.0;
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, v);
    glVertex2d(0.0, 0.0);
    glTexCoord2d(u, v);
    glVertex2d(w, 0.0);
    glTexCoord2d(u, 0.0);
    glVertex2d(w, h);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(0.0, h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  bool overlay = true;
  if (owner_ != nullptr) {
    // In these cases the overlay waits for a visible modal child; otherwise it is drawn whenever
    // its colour has some alpha.
    const bool onlyWithModal =
        owner_->HasKeyboardFocus() || (!owner_->PluginKeyboardInput() && owner_->HasSecondOverlayFlag());
    if (onlyWithModal) overlay = owner_->HasVisibleModalChild();
    if (overlay) {
      glEnable(GL_SCISSOR_TEST);
      glEnable(GL_BLEND);
      const ZColor color = owner_->OverlayColor();
      if (color.Alpha() != 0) FillRectangle({0, 0, deviceWidth_ - 1, deviceHeight_ - 1}, color, kDrawAlphaBlend);
    }
  }
  glFlush();
  glXSwapBuffers(display_, window_);
  MakeNoneCurrent();
}

// Leaves GL alone until ApplyClip, so a change made during an open strip does not affect that
// strip.
void ZDrawerOpenGL::SetClipRect(ZRect rect) {
  if (rect == clip_) return;
  clip_ = rect;
  scissorStale_ = true;
}

void ZDrawerOpenGL::ApplyClip() {
  // A strip left open by its caller ends before anything else is drawn
  // (GL takes nothing but vertices and colours inside a primitive).
  if (openStrip_ > 0) LineToF();
  if (!scissorStale_) return;
  scissorStale_ = false;
  ZRect r = clip_;
  // GL counts scissor rows from the bottom, so the box is turned over by the target's height: at
  // height 600, rows 0 to 9 become a box 10 high at y = 590.
  int32_t height = deviceHeight_;
  if (framebuffer_ != 0) {
    height = frameHeight_;
  } else if (scaled_) {
    r.left = RoundToInt(r.left * scaleX_);
    r.right = RoundToInt(r.right * scaleX_);
    r.top = RoundToInt(r.top * scaleY_);
    r.bottom = RoundToInt(r.bottom * scaleY_);
  }
  // Right and bottom are inclusive, hence the + 1; 64 bits keep extreme coordinates from
  // overflowing.
  const int64_t w = int64_t{r.right} - r.left + 1;
  const int64_t h = int64_t{r.bottom} - r.top + 1;
  // An empty clip gives an empty scissor box (GL refuses negative sizes).
  glScissor(r.left, height - 1 - r.bottom, w > 0 ? static_cast<GLsizei>(w) : 0,
            h > 0 ? static_cast<GLsizei>(h) : 0);
}

void ZDrawerOpenGL::GetScreenShot(ZBitmap& bitmap) {
  try {
    bitmap.SetSize(deviceWidth_, deviceHeight_);
    if (context_ == nullptr || bitmap.IsEmpty()) return;
    MakeCurrent();
    ZGLTexture::DeletePending();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The off-screen buffer holds the frame at its own size. Without one
    // (or with a scaled frame) the window's own read buffer, the back
    // buffer: Mesa's software renderer keeps the frame there after the
    // swap, while its front buffer reads back black.
    const bool fromBuffer = framebuffer_ != 0 && !scaled_;
    if (fromBuffer) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
      glReadBuffer(GL_BACK);
    }
    glReadPixels(0, 0, deviceWidth_, deviceHeight_, GL_BGRA, GL_UNSIGNED_BYTE, bitmap.Pixels());
    if (fromBuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    MakeNoneCurrent();
    // The buffer's texture is GL_RGB and stores no alpha, so the bitmap is made opaque.
    // glReadPixels delivers the bottom row first, hence the flip.
    bitmap.SetAlpha(255);
    bitmap.FlipVertical();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZDrawerOpenGL::GetScreenShot");
  }
}

// --- the style queries go to the forwarding drawer

ZAlphaMask* ZDrawerOpenGL::GetIcon(int32_t index) { return forward != nullptr ? forward->GetIcon(index) : nullptr; }
ZBitmap* ZDrawerOpenGL::GetStyleBitmap(int32_t index) {
  return forward != nullptr ? forward->GetStyleBitmap(index) : nullptr;
}
ZFont* ZDrawerOpenGL::GetFont(int32_t index) { return forward != nullptr ? forward->GetFont(index) : nullptr; }
ZColor ZDrawerOpenGL::GetColor(int32_t index) { return forward != nullptr ? forward->GetColor(index) : ZColor(); }
ZColor ZDrawerOpenGL::AdjustColor(ZColor color) { return forward != nullptr ? forward->AdjustColor(color) : color; }
int32_t ZDrawerOpenGL::GetMetric(int32_t index) { return forward != nullptr ? forward->GetMetric(index) : 0; }
int32_t ZDrawerOpenGL::ScaleX(int32_t length) { return forward != nullptr ? forward->ScaleX(length) : length; }
int32_t ZDrawerOpenGL::ScaleY(int32_t length) { return forward != nullptr ? forward->ScaleY(length) : length; }
// Without a forwarding drawer this answers 1 whatever SetStateFlags was given, since the setter
// then keeps nothing.
uint8_t ZDrawerOpenGL::GetStateFlags() const { return forward != nullptr ? forward->GetStateFlags() : 1; }
void ZDrawerOpenGL::SetStateFlags(uint8_t flags) {
  if (forward != nullptr) forward->SetStateFlags(flags);
}
