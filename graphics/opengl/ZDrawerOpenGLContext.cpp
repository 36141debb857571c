// GLX: the process-wide framebuffer configuration, the hidden global
// context that owns the texture name space, the windows' contexts and the
// shutdown of all of it.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "core/ZSystemInfo.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "graphics/opengl/ZGLTexture.h"

namespace {

// Sets up and tears down OpenGL on X11: one framebuffer configuration and one global context are
// kept for the process, and each window's context joins that global one to share its textures.
// ChooseVisual supplies the visual a window must be created with; CreateContext then accepts that
// window and makes the global context if there is none yet. X errors arrive late, so the creation
// steps sync under a ZGlxErrorTrap, which turns failures into ZException; ChooseVisual and
// CreateContext report these as false with a text. Shutdown deletes the textures while the global
// context still exists, then clears the shared state.
struct ZGlxShared {
  Display* display = nullptr;
  GLXFBConfig config = nullptr;
  int32_t configId = -1;
  VisualID visualId = 0;
  int32_t depth = 0;
  Window hiddenWindow = 0;
  Colormap hiddenColormap = 0;
  GLXContext globalContext = nullptr;
};

// What the probe found, for the display it asked.
struct ZGlxRendererProbe {
  Display* display = nullptr;
  bool software = false;
  ZString name;
};

// One result for the process, replaced when SoftwareRenderer is asked about a different display.
ZGlxRendererProbe& RendererProbe() {
  static ZGlxRendererProbe probe;
  return probe;
}

// Looks for the known names anywhere in the text, with case respected, since drivers add details
// around them: "llvmpipe (LLVM)" matches. No name at all counts as hardware.
bool IsSoftwareRendererName(const char* name) {
  if (name == nullptr) return false;
  const std::string text(name);
  for (const char* known : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (text.find(known) != std::string::npos) return true;
  return false;
}

ZGlxShared& GlxShared() {
  static ZGlxShared shared;
  return shared;
}

// The first X error raised while a trap is active; the handler of the
// process is back in place when the trap ends.
int gGlxTrappedError = 0;
// Meaningful only while gGlxTrappedError is not 0.
unsigned char gGlxTrappedCode = 0;

// Keeps the first error, as later ones are often just its consequences. Returning lets the program
// go on, where Xlib's default handler would end the process.
int RecordGlxError(Display*, XErrorEvent* event) {
  if (gGlxTrappedError == 0) {
    gGlxTrappedError = 1;
    gGlxTrappedCode = event->error_code;
  }
  return 0;
}

// Scoped replacement of the process-wide X error handler. The record is global and the constructor
// clears it, so a trap opened inside another one wipes what the outer one had recorded;
// ReleaseContext has its own trap and is therefore called before CreateContext opens one.
class ZGlxErrorTrap {
 public:
  explicit ZGlxErrorTrap(Display* display) : display_(display) {
    gGlxTrappedError = 0;
    gGlxTrappedCode = 0;
    previous_ = XSetErrorHandler(RecordGlxError);
  }
  ~ZGlxErrorTrap() {
    // Errors of requests still under way must arrive while RecordGlxError is installed; restored
    // too early, the previous handler would receive them.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ZGlxErrorTrap(const ZGlxErrorTrap&) = delete;
  ZGlxErrorTrap& operator=(const ZGlxErrorTrap&) = delete;

  // Raises the text followed by the X error recorded so far, else the
  // system's last error.
  [[noreturn]] void Raise(const char* text) {
    // Waits for the server's answers first, so that an error caused by the latest requests is in
    // the record when it is read.
    XSync(display_, False);
    ZString message = ZString::FromCString(text);
    if (gGlxTrappedError != 0) {
      char buffer[256] = {};
      XGetErrorText(display_, gGlxTrappedCode, buffer, sizeof(buffer));
      message.Append(ZString::FromCString(buffer));
    } else {
      message.Append(GetSystemErrorText());
    }
    // Unwinding destroys the trap, so the previous handler is back before a catch block outside
    // the trap's scope runs.
    throw ZException(message);
  }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

// Version 1.3 is the floor because the framebuffer configurations, glXCreateNewContext and
// glXMakeContextCurrent used here date from it: 1.2 is refused, 1.4 passes.
void RequireGlx(Display* display, ZGlxErrorTrap& trap) {
  int errorBase = 0;
  int eventBase = 0;
  int major = 0;
  int minor = 0;
  if (display == nullptr || !glXQueryExtension(display, &errorBase, &eventBase) ||
      !glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
    trap.Raise("Error opening OpenGL library. ");
  }
}

// The configuration and its visual, chosen once per display.
void ChooseGlxConfig(Display* display, ZGlxErrorTrap& trap) {
  ZGlxShared& shared = GlxShared();
  // Same display, same answer: windows created earlier depend on the visual staying the same.
  if (shared.config != nullptr && shared.display == display) return;
  const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                            GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                            GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 0, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 0,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
  // The first configuration that has a visual (the list is sorted best
  // first).
  GLXFBConfig chosen = nullptr;
  XVisualInfo* visual = nullptr;
  // Stops at the first visual found; configurations without one cannot be used to create a window.
  for (int i = 0; configs != nullptr && i < count && visual == nullptr; ++i) {
    visual = glXGetVisualFromFBConfig(display, configs[i]);
    if (visual != nullptr) chosen = configs[i];
  }
  const bool any = configs != nullptr && count > 0;
  // Frees the array only. The chosen handle stays valid, and freeing before the checks keeps the
  // array from leaking when they raise.
  if (configs != nullptr) XFree(configs);
  if (!any) trap.Raise("Error retrieving OpenGL pixel format. ");
  if (visual == nullptr) trap.Raise("Error initializing global device context. ");
  int id = -1;
  glXGetFBConfigAttrib(display, chosen, GLX_FBCONFIG_ID, &id);
  // The shared state is written only after the checks have passed, so a failed choice leaves it as
  // it was.
  shared.display = display;
  shared.config = chosen;
  shared.configId = id;
  shared.visualId = visual->visualid;
  shared.depth = visual->depth;
  XFree(visual);
}

// Finds the chosen visual again by its ID, so ChooseGlxConfig must have run before. The result may
// be null; otherwise the caller releases it with XFree.
XVisualInfo* SharedVisualInfo(Display* display) {
  XVisualInfo pattern = {};
  pattern.visualid = GlxShared().visualId;
  int count = 0;
  return XGetVisualInfo(display, VisualIDMask, &pattern, &count);
}

void CreateGlobalContext(Display* display, ZGlxErrorTrap& trap) {
  ZGlxShared& shared = GlxShared();
  ChooseGlxConfig(display, trap);
  // A hidden window left by an earlier attempt that failed at the context is used again.
  if (shared.hiddenWindow == 0) {
    XVisualInfo* visual = SharedVisualInfo(display);
    if (visual == nullptr) trap.Raise("Error initializing global device context. ");
    const Window root = RootWindow(display, visual->screen);
    // The chosen visual can differ from the root window's. The window then needs a colormap of
    // that visual and a border pixel of its own, or the server refuses it with BadMatch.
    shared.hiddenColormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = shared.hiddenColormap;
    attributes.border_pixel = 0;
    shared.hiddenWindow = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    XSync(display, False);
    // XCreateWindow returns an ID even when the server rejects the request, so only the trapped
    // error, fetched by the XSync above, shows the failure. Resetting the ID makes the next
    // attempt create a new window.
    if (shared.hiddenWindow == 0 || gGlxTrappedError != 0) {
      if (shared.hiddenWindow != 0) XDestroyWindow(display, shared.hiddenWindow);
      shared.hiddenWindow = 0;
      trap.Raise("Error creating global device context. ");
    }
  }
  shared.globalContext = glXCreateNewContext(display, shared.config, GLX_RGBA_TYPE, nullptr, True);
  XSync(display, False);
  if (shared.globalContext == nullptr) trap.Raise("Error creating global OpenGL context. ");
  // Queueing begins only once there is a global context on which DeletePending can run; Shutdown
  // turns it off again.
  ZGLTexture::SetQueueing(true);
}

}  // namespace

// The outputs are written only on success. The window has to be created with this visual, because
// CreateContext turns down any other.
bool ZDrawerOpenGL::ChooseVisual(_XDisplay* display, unsigned long& visualId, int32_t& depth, ZString* error) {
  try {
    ZGlxErrorTrap trap(display);
    RequireGlx(display, trap);
    ChooseGlxConfig(display, trap);
    visualId = GlxShared().visualId;
    depth = GlxShared().depth;
    return true;
  } catch (const ZException& e) {
    if (error != nullptr) *error = e.Message();
    return false;
  }
}

// Answers once per display and remembers the result. The cheap signs are tried first; only if they
// are inconclusive is a throwaway window and context created to read the renderer's name. The
// context that was current is put back afterwards.
bool ZDrawerOpenGL::SoftwareRenderer(_XDisplay* display) {
  ZGlxRendererProbe& probe = RendererProbe();
  if (display == nullptr) return false;
  if (probe.display == display) return probe.software;
  probe = ZGlxRendererProbe();
  // Noted before the probe runs, so a failed probe is not repeated: the answer then stays false
  // and the name empty.
  probe.display = display;
  // Without direct rendering on the display (no DRI2 or DRI3: Xvfb, a
  // remote display) or with software forced, Mesa renders with swrast or
  // llvmpipe: told without a GLX call, which would load the driver and
  // start its threads for nothing.
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  int opcode = 0, event = 0, error = 0;
  const bool direct = XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
                      XQueryExtension(display, "DRI2", &opcode, &event, &error);
  // An empty value or "0" does not count as forced; "1" does.
  if ((forced != nullptr && forced[0] != 0 && std::strcmp(forced, "0") != 0) || !direct) {
    probe.software = true;
    probe.name = ZString::FromCString(direct ? "software (LIBGL_ALWAYS_SOFTWARE)" : "software (no direct rendering)");
    return true;
  }
  Window window = 0;
  Colormap colormap = 0;
  GLXContext context = nullptr;
  GLXContext previous = glXGetCurrentContext();
  GLXDrawable previousDraw = glXGetCurrentDrawable();
  GLXDrawable previousRead = glXGetCurrentReadDrawable();
  try {
    ZGlxErrorTrap trap(display);
    RequireGlx(display, trap);
    ChooseGlxConfig(display, trap);
    XVisualInfo* visual = SharedVisualInfo(display);
    if (visual == nullptr) trap.Raise("Error initializing global device context. ");
    const Window root = RootWindow(display, visual->screen);
    colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                           CWColormap | CWBorderPixel, &attributes);
    XFree(visual);
    context = glXCreateNewContext(display, GlxShared().config, GLX_RGBA_TYPE, nullptr, True);
    XSync(display, False);
    // Each condition guards the next: only with a current context does glGetString return a name.
    if (context != nullptr && gGlxTrappedError == 0 && glXMakeContextCurrent(display, window, window, context)) {
      const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
      probe.name = ZString::FromCString(name != nullptr ? name : "");
      probe.software = IsSoftwareRendererName(name);
    }
    // Has to come before the clean-up, so that the probe's context is no longer current when it is
    // destroyed. If none was current before, this leaves none current.
    glXMakeContextCurrent(display, previousDraw, previousRead, previous);
    if (context != nullptr) glXDestroyContext(display, context);
    if (window != 0) XDestroyWindow(display, window);
    if (colormap != 0) XFreeColormap(display, colormap);
  } catch (const ZException&) {
    // The trap is already gone here. No context needs destroying, because the steps that raise all
    // come before its creation.
    if (window != 0) XDestroyWindow(display, window);
    if (colormap != 0) XFreeColormap(display, colormap);
  }
  return probe.software;
}

// Empty until SoftwareRenderer has run. The reference is to the shared probe, so its text changes
// if another display is probed.
const ZString& ZDrawerOpenGL::RendererName() { return RendererProbe().name; }

// Replaces an existing context and stores the new one without making it current. On failure the
// drawer has no context and errorText_ holds the reason.
bool ZDrawerOpenGL::CreateContext(_XDisplay* display, unsigned long window) {
  errorText_ = ZString();
  if (context_ != nullptr) ReleaseContext();
  try {
    // Thrown directly, because a trap needs a display to sync with.
    if (display == nullptr) throw ZException(ZString::FromCString("Error opening OpenGL library. "));
    ZGlxErrorTrap trap(display);
    ZGlxShared& shared = GlxShared();
    RequireGlx(display, trap);
    if (shared.globalContext == nullptr) CreateGlobalContext(display, trap);
    XWindowAttributes attributes = {};
    // Sharing works only on one display and with a matching visual, so a window from a second
    // display, or one created with a different visual, is turned down here and not at the first
    // bind.
    if (display != shared.display || window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.visual == nullptr || XVisualIDFromVisual(attributes.visual) != shared.visualId) {
      trap.Raise("Error initializing OpenGL pixel format. ");
    }
    GLXContext context = glXCreateNewContext(display, shared.config, GLX_RGBA_TYPE, shared.globalContext, True);
    XSync(display, False);
    if (context == nullptr) {
      // Tried only to choose the message: if a context without sharing can be made, the fault lies
      // in joining the global one. It is destroyed at once.
      GLXContext alone = glXCreateNewContext(display, shared.config, GLX_RGBA_TYPE, nullptr, True);
      XSync(display, False);
      if (alone == nullptr) trap.Raise("Error creating OpenGL context. ");
      glXDestroyContext(display, alone);
      trap.Raise("Error joining OpenGL context to global. ");
    }
    // The members are set last, so a failure above leaves no half-initialized drawer.
    display_ = display;
    window_ = window;
    context_ = context;
    return true;
  } catch (const ZException& e) {
    errorText_ = e.Message();
    return false;
  }
}

void ZDrawerOpenGL::MakeCurrent() {
  if (context_ != nullptr) {
    glXMakeContextCurrent(display_, window_, window_, static_cast<GLXContext>(context_));
  }
}

void ZDrawerOpenGL::RebindForNewSize() {
  ZGlxShared& shared = GlxShared();
  if (context_ == nullptr || shared.hiddenWindow == 0 || shared.display != display_) return;
  // The detour over the hidden window makes the second bind a real change of drawable and not a
  // repeat of the current one. Both windows use the same configuration, which the context
  // requires.
  glXMakeContextCurrent(display_, shared.hiddenWindow, shared.hiddenWindow, static_cast<GLXContext>(context_));
  glXMakeContextCurrent(display_, window_, window_, static_cast<GLXContext>(context_));
}

void ZDrawerOpenGL::MakeNoneCurrent() {
  if (display_ != nullptr) glXMakeContextCurrent(display_, None, None, nullptr);
}

// May be called without a context, and again after a release. Afterwards the calling thread has no
// current context, even if another drawer's was current, so that one must be made current again
// before it draws.
void ZDrawerOpenGL::ReleaseContext() {
  deviceWidth_ = 0;
  deviceHeight_ = 0;
  openStrip_ = 0;
  if (display_ != nullptr && context_ != nullptr && (framebuffer_ != 0 || framebufferTexture_ != 0)) {
    // The frame's texture lives in the name space shared with the global
    // context, so it would outlive this context (a window-sized texture
    // kept per window opened); the frame buffer object is this context's
    // own. Both are deleted with the context current, on the hidden window
    // of the same configuration while it exists (the window itself may be
    // gone when the drawer is).
    ZGlxShared& shared = GlxShared();
    const Window drawable = shared.hiddenWindow != 0 && shared.display == display_ ? shared.hiddenWindow : window_;
    ZGlxErrorTrap trap(display_);
    // When the bind fails nothing is deleted, because OpenGL calls would then reach whichever
    // context is current, or none.
    if (glXMakeContextCurrent(display_, drawable, drawable, static_cast<GLXContext>(context_))) {
      DeleteFramebuffer();
      ZGLTexture::DeletePending();
    }
  }
  framebuffer_ = 0;
  framebufferTexture_ = 0;
  framebufferWidth_ = 0;
  framebufferHeight_ = 0;
  if (display_ != nullptr) {
    // A context that is still current is not freed by glXDestroyContext until it is let go, so it
    // is let go first.
    MakeNoneCurrent();
    if (context_ != nullptr) glXDestroyContext(display_, static_cast<GLXContext>(context_));
  }
  context_ = nullptr;
  display_ = nullptr;
  window_ = 0;
}

int32_t ZDrawerOpenGL::TestLiveTextureCount(uint32_t highestName) {
  ZGlxShared& shared = GlxShared();
  if (shared.globalContext == nullptr || shared.hiddenWindow == 0) return 0;
  GLXContext previous = glXGetCurrentContext();
  GLXDrawable previousDraw = glXGetCurrentDrawable();
  GLXDrawable previousRead = glXGetCurrentReadDrawable();
  glXMakeContextCurrent(shared.display, shared.hiddenWindow, shared.hiddenWindow, shared.globalContext);
  int32_t live = 0;
  // Names start at 1, as 0 is never a texture of its own. A name that was reserved but never bound
  // is not counted.
  for (uint32_t name = 1; name <= highestName; ++name) live += glIsTexture(name) == GL_TRUE ? 1 : 0;
  glXMakeContextCurrent(shared.display, previousDraw, previousRead, previous);
  return live;
}

void* ZDrawerOpenGL::GlobalContext() { return GlxShared().globalContext; }
int32_t ZDrawerOpenGL::ConfigId() { return GlxShared().configId; }

// The order matters: textures are first taken from their owners, then the pending ones are deleted
// with the global context current, and only then do the context, its window and the colormap go.
// The display must still be open.
void ZDrawerOpenGL::Shutdown() {
  ZImageRegistry::Global().ForEach([](const ZString&, ZImageEntry* entry) {
    if (entry == nullptr) return;
    if (entry->IsLoaded()) entry->GetBitmap().DeleteTexture();
    // The half-size copies drawn in place of built-in pictures live as long
    // as their entries, past every window.
    if (entry->Half() != nullptr) entry->Half()->GetBitmap().DeleteTexture();
  });
  // The count is read anew on each round, so the loop relies on DetachFromOwner taking the texture
  // off the list.
  while (ZGLTexture::RegisteredCount() > 0) {
    ZGLTexture::Registered(ZGLTexture::RegisteredCount() - 1)->DetachFromOwner();
  }
  ZGlxShared& shared = GlxShared();
  Display* display = shared.display;
  // The display is also set when only ChooseVisual or the probe has run; the context, window and
  // colormap are therefore checked one by one.
  if (display != nullptr) {
    ZGlxErrorTrap trap(display);
    if (shared.globalContext != nullptr) {
      glXMakeContextCurrent(display, shared.hiddenWindow, shared.hiddenWindow, shared.globalContext);
      ZGLTexture::DeletePending();
      glXMakeContextCurrent(display, None, None, nullptr);
      glXDestroyContext(display, shared.globalContext);
    }
    if (shared.hiddenWindow != 0) XDestroyWindow(display, shared.hiddenWindow);
    if (shared.hiddenColormap != 0) XFreeColormap(display, shared.hiddenColormap);
  }
  ZGLTexture::SetQueueing(false);
  // Back to the defaults, so a later ChooseVisual or CreateContext starts from the beginning.
  shared = ZGlxShared();
}
