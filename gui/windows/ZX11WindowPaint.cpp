// Painting of the X11 window system's windows in software: the controls
// paint into the window's back buffer, whose pixels are X's 24-bit
// TrueColor layout as they are (0x00RRGGBB a little-endian word, the alpha
// byte ignored), and XPutImage copies the painted area. A window with an
// OpenGL context paints one frame of its OpenGL drawer instead.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDeviceContext.h"
#include "gui/windows/ZWindowClient.h"
#include "gui/windows/ZX11PixelTransfer.h"
#include "gui/windows/ZX11SharedImage.h"
#include "gui/windows/ZX11UiLockCheck.h"
#include "gui/windows/ZX11WindowData.h"
#include "gui/windows/ZX11WindowSystem.h"

namespace {

ZX11WindowData* PaintRecordOf(ZControl& control) {
  auto* data = static_cast<ZX11WindowData*>(
      ZWindowClient::Of(control).ClientPlatformData().FindObject(ZWindowSystem::kWindowDataTag));
  // A window X destroyed with the host's paints no more.
  return data != nullptr && data->Window != 0 && !data->Gone ? data : nullptr;
}

// At most this many waiting events go before a paint (a flood of them
// must not hold the paint off for ever).
constexpr int32_t kEventsBeforePaint = 256;

bool IsAreaEmpty(const ZRect& a) { return a.right <= a.left || a.bottom <= a.top; }

// What a new back buffer holds (ZBitmap::SetSize): opaque white.
constexpr ZColor kFreshBufferColor{0xFFFFFFFFu};
// What the OpenGL drawer clears a frame to when it keeps no last frame.
constexpr ZColor kClearedFrameColor{0xFF000000u};

}  // namespace

void ZX11WindowSystem::QueuePaint(ZControl& control) {
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr || data->PaintQueued) return;
  if (PostMessage({kPaintMessage, &control, static_cast<int64_t>(data->Window), 0})) data->PaintQueued = true;
}

void ZX11WindowSystem::InvalidateRect(ZControl& control, const ZRect& rect) {
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr || rect.IsEmpty()) return;
  const ZRect area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  ZRect& u = data->UpdateArea;
  if (IsAreaEmpty(u))
    u = area;
  else
    u = ZRect{std::min(u.left, area.left), std::min(u.top, area.top), std::max(u.right, area.right),
              std::max(u.bottom, area.bottom)};
  QueuePaint(control);
}

void ZX11WindowSystem::HandlePaintMessage(ZControl& control) {
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr) return;
  data->PaintQueued = false;
  // Paint comes last: the events that wait now go first (more exposures
  // among them join this paint). The posted queue is read before the
  // connection, so queueing the paint again would only meet itself. An
  // event's handler may close and delete this very window (the second
  // click of a double click that toggles it, a modal loop run here): the
  // paint then stops, known from the window's id alone.
  const uint64_t window = data->Window;
  for (int32_t n = 0; display_ != nullptr && n < kEventsBeforePaint && XPending(display_) > 0; ++n) {
    XEvent event;
    XNextEvent(display_, &event);
    HandleEvent(event);
    if (!StillWindowOf(control, window) || PaintRecordOf(control) == nullptr) return;  // the window went
  }
  UpdateWindow(control);
}

void ZX11WindowSystem::UpdateWindow(ZControl& control) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "UpdateWindow");
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr || IsAreaEmpty(data->UpdateArea)) return;
  const ZRect area = data->UpdateArea;
  data->UpdateArea = ZRect{0, 0, 0, 0};
  try {
    PaintWindow(control, area);
  } catch (const ZException&) {
    // Painted again later, whole.
    const ZWindowClient& client = ZWindowClient::Of(control);
    InvalidateRect(control, ZRect{0, 0, client.ClientWidth() - 1, client.ClientHeight() - 1});
  }
}

void ZX11WindowSystem::PaintWindow(ZControl& control, const ZRect& paintArea) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "PaintWindow");
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr || display_ == nullptr || IsAreaEmpty(paintArea)) return;
  ZWindowClient& client = ZWindowClient::Of(control);
  const int32_t width = client.ClientCollapsed() ? std::max(client.ClientWidth(), client.ClientMinimalWidth())
                                                 : client.ClientWidth();
  const int32_t height = client.ClientHeight();
  if (width < 1 || height < 1) return;
  ZRect area = paintArea;
  if (data->OpenGL.HasContext()) {
    PaintOpenGLFrame(control, *data, area, width, height);
    return;
  }
  ZBitmap& buffer = data->BackBuffer;
  if (buffer.Width() != width || buffer.Height() != height) {
    data->Shared.reset();  // made again at the new size by the copy
    buffer.SetSize(width, height);
    ++data->BackBufferAllocations;
    data->SoftwareDrawer.SetTarget(&buffer);
    area = ZRect{0, 0, width, height};
  }
  // Nothing paints beneath the window: what its frame covers only in
  // part (the anti-aliased rounded corners) blends over the buffer. The
  // area starts every paint from the white a fresh buffer holds, so a
  // repaint gives the first paint's pixels instead of blending the corners
  // once more over the last frame. Cost: one plain fill of the area.
  const ZRect blank{area.left, area.top, area.right - 1, area.bottom - 1};
  data->SoftwareDrawer.SetClipRect(blank);
  data->SoftwareDrawer.FillRectangle(blank, kFreshBufferColor, kDrawCopy);
  // The area's controls paint (inclusive rectangle).
  client.PaintClient(data->SoftwareDrawer, blank);
  const Window window = static_cast<Window>(data->Window);
  if (!zx11::WindowTakesArgbPixels(display_, window))
    throw ZException(ZString("The window's visual does not take 32-bit pixels."));
  const int32_t left = std::max(area.left, 0);
  const int32_t top = std::max(area.top, 0);
  // The inclusive rectangle's two extra pixels, clipped to the window.
  const int32_t right = std::min(area.right + 2, width);
  const int32_t bottom = std::min(area.bottom + 2, height);
  if (right <= left || bottom <= top) return;
  GC gc = XCreateGC(display_, window, 0, nullptr);
  data->LastCopyShared = false;
  if (sharedMemoryAllowed_ && !sharedMemoryRefused_) {
    if (data->Shared == nullptr) {
      // Asked once a size: a server that cannot attach a segment of ours
      // (a display over the network) never gets asked again.
      XWindowAttributes attributes{};
      auto shared = std::make_unique<ZX11SharedImage>(display_, connectionOpen_);
      if (ZX11SharedImage::ServerOffers(display_) && XGetWindowAttributes(display_, window, &attributes) != 0 &&
          shared->Reserve(attributes.visual, attributes.depth, width, height))
        data->Shared = std::move(shared);
      else
        sharedMemoryRefused_ = true;
    }
    if (data->Shared != nullptr) {
      data->Shared->Put(window, gc, left, top, right - left, bottom - top, buffer.Pixels(), width);
      data->LastCopyShared = true;
    }
  }
  if (!data->LastCopyShared)
    zx11::PutPixels(display_, window, gc, left, top, right - left, bottom - top,
                    buffer.Pixels() + left + static_cast<int64_t>(top) * width, width);
  XFreeGC(display_, gc);
  XFlush(display_);
  data->LastCopy = ZRect{left, top, right, bottom};
  SetAcceptsFiles(control, ZWindowClient::Of(control).AcceptsFiles);
}

void ZX11WindowSystem::PaintOpenGLFrame(ZControl& control, ZX11WindowData& data, ZRect area, int32_t width,
                                        int32_t height) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "PaintOpenGLFrame");
  // BeginFrame says whether the frame starts from the previous one; when
  // not (no off-screen buffer, a new size), the whole window paints.
  data.OpenGL.BeginFrame(width, height);
  if (data.RepaintAll) area = ZRect{0, 0, width, height};
  const ZRect painted{area.left, area.top, area.right - 1, area.bottom - 1};
  data.OpenGL.SetClipRect(painted);
  // As in software: a frame that keeps the last one (and a new frame
  // buffer, which holds nothing defined) starts the area from the black a
  // frame without one is cleared to, so the window's partly covered
  // corners come out as on the first paint. Cost: one quad.
  data.OpenGL.FillRectangle(painted, kClearedFrameColor, kDrawCopy);
  ZWindowClient::Of(control).PaintClient(data.OpenGL, painted);
  data.OpenGL.EndFrame();
  data.LastCopy = area;
  SetAcceptsFiles(control, ZWindowClient::Of(control).AcceptsFiles);
}

ZDrawer* ZX11WindowSystem::GetWindowDrawer(ZControl& control) {
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr) return nullptr;
  // An OpenGL window's drawer draws only inside its frame (the paint
  // dispatch's); the clip is its whole frame.
  ZDrawer& drawer = data->OpenGL.HasContext() ? static_cast<ZDrawer&>(data->OpenGL) : data->SoftwareDrawer;
  drawer.SetClipRect(ZRect{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1});
  return &drawer;
}

bool ZX11WindowSystem::GetScreenshot(ZControl& control, ZBitmap& bitmap) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "GetScreenshot");
  ZX11WindowData* data = PaintRecordOf(control);
  if (data == nullptr) return false;
  for (int pass = 0; pass < 2; ++pass) {
    ZWindowClient::Of(control).FlushClientInvalidation();
    UpdateWindow(control);
  }
  if (data->OpenGL.HasContext()) {
    data->OpenGL.GetScreenShot(bitmap);
    return true;
  }
  bitmap.Assign(data->BackBuffer);
  bitmap.SetAlpha(255);
  return true;
}

void ZX11WindowSystem::DrawDragFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
  ZX11_REQUIRE_UI_LOCK(display_ != nullptr, "DrawDragFrame");
  if (display_ == nullptr) return;
  ZMessageLoopScope scope(*this, ZMessageLoopScope::kEnter);
  // Corners inclusive: the frame of i spans (x + i, y + i) to
  // (x + width - i, y + height - i).
  ZDeviceContext screen(ZWindowId{0});
  for (int32_t i = 0; i < 4; ++i) screen.DrawFocusRect(x + i, y + i, x + width - i, y + height - i);
}
