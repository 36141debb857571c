// The GL and GLX functions of ZGLEntryPointList.h, each calling the entry
// of the libraries opened on first use. The libraries are the vendor-
// neutral OpenGL and GLX ones (libOpenGL.so.0, libGLX.so.0), else the
// single libGL.so.1 of older systems; opened local to the module, so the
// host's own GL, if any, is left as it is. Extension entries are asked of
// glXGetProcAddressARB, which needs no current context.
#include "graphics/opengl/ZGLEntryPoints.h"

#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>
#include <type_traits>

namespace {

enum Source { kCore, kGlx, kExtension };

enum Entry {
#define Z_GL_ENTRY(source, name, result, params, args) k_##name,
#include "graphics/opengl/ZGLEntryPointList.h"
#undef Z_GL_ENTRY
  kEntryCount
};

struct EntryRow {
  Source source;
  const char* name;
};

constexpr EntryRow kRows[] = {
#define Z_GL_ENTRY(source, name, result, params, args) {source, #name},
#include "graphics/opengl/ZGLEntryPointList.h"
#undef Z_GL_ENTRY
};

using ProcAddressFunction = void (*(*)(const GLubyte*))();

struct Libraries {
  Libraries() {
    constexpr int kMode = RTLD_NOW | RTLD_LOCAL;
    void* core = dlopen("libOpenGL.so.0", kMode);
    void* glx = dlopen("libGLX.so.0", kMode);
    if (core == nullptr || glx == nullptr) {
      // Without the vendor-neutral pair: the one library holds both.
      if (core != nullptr) dlclose(core);
      if (glx != nullptr) dlclose(glx);
      core = glx = dlopen("libGL.so.1", kMode);
    }
    if (core == nullptr) return;
    const auto procAddress = reinterpret_cast<ProcAddressFunction>(dlsym(glx, "glXGetProcAddressARB"));
    for (int i = 0; i < kEntryCount; ++i) {
      const EntryRow& row = kRows[i];
      if (row.source == kExtension) {
        if (procAddress != nullptr)
          entries[i] = reinterpret_cast<void*>(procAddress(reinterpret_cast<const GLubyte*>(row.name)));
      } else {
        entries[i] = dlsym(row.source == kCore ? core : glx, row.name);
      }
    }
    available = entries[k_glXQueryExtension] != nullptr && entries[k_glGetString] != nullptr;
  }
  void* entries[kEntryCount] = {};
  bool available = false;
};

Libraries& Opened() {
  static Libraries libraries;
  return libraries;
}

// Calls the entry with the arguments; without it, does nothing and
// returns zero.
template <typename Result, typename... Args>
Result Call(Entry entry, Args... args) {
  const auto function = reinterpret_cast<Result (*)(Args...)>(Opened().entries[entry]);
  if (function == nullptr) {
    if constexpr (std::is_void_v<Result>)
      return;
    else
      return Result{};
  }
  return function(args...);
}

bool gFramebufferObjects = false;

// The extension named in the context's list: through glGetStringi from
// version 3 on (a core context lists nothing in one string), else as a
// whole word of the one string.
bool Listed(const char* extension, int major) {
  if (major >= 3) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
      if (name != nullptr && std::strcmp(name, extension) == 0) return true;
    }
    return false;
  }
  const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const size_t length = std::strlen(extension);
  for (const char* at = list; at != nullptr && (at = std::strstr(at, extension)) != nullptr; at += length) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

// Each function: its own name, the headers' signature, the entry called.
#define Z_GL_PREPEND_COMMA(...) __VA_OPT__(, ) __VA_ARGS__
#define Z_GL_ENTRY(source, name, result, params, args) \
  extern "C" result name params { return Call<result>(k_##name Z_GL_PREPEND_COMMA args); }
#include "graphics/opengl/ZGLEntryPointList.h"
#undef Z_GL_ENTRY
#undef Z_GL_PREPEND_COMMA

namespace zgl {

bool Available() { return Opened().available; }

bool StartContext() {
  gFramebufferObjects = false;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr) return false;
  int major = 0;
  int minor = 0;
  for (; *version >= '0' && *version <= '9'; ++version) major = major * 10 + (*version - '0');
  if (*version == '.')
    for (++version; *version >= '0' && *version <= '9'; ++version) minor = minor * 10 + (*version - '0');
  if (major == 0 || (major == 1 && minor == 0)) return false;
  const void* const* entries = Opened().entries;
  gFramebufferObjects = Listed("GL_ARB_framebuffer_object", major) && entries[k_glGenFramebuffers] != nullptr &&
                        entries[k_glBindFramebuffer] != nullptr && entries[k_glDeleteFramebuffers] != nullptr &&
                        entries[k_glFramebufferTexture2D] != nullptr &&
                        entries[k_glCheckFramebufferStatus] != nullptr;
  return true;
}

bool HasFramebufferObjects() { return gFramebufferObjects; }

const char* ErrorText(GLenum error) {
  switch (error) {
    case GL_NO_ERROR: return "no error";
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    default: return nullptr;
  }
}

}  // namespace zgl
