// The OpenGL and GLX libraries, opened when the first OpenGL call is made
// rather than when the module loads: a host that scans or runs the
// plug-in without opening an OpenGL editor never maps them (they were the
// larger part of the module's load time). Every GL and GLX function the
// drawer calls is defined in ZGLEntryPoints.cpp under its own name; the
// first call opens the libraries and looks every entry up once, and each
// call goes through the entry found. Without the libraries every call
// does nothing and returns zero (glXQueryExtension false: the drawer's
// set-up reports that OpenGL is missing and the window paints in
// software).
//
//   Available     the libraries opened (the first call opens them)
//   StartContext  with a context current: the context's version read
//                 (false for none or 1.0, which the drawer draws on
//                 directly) and whether it offers framebuffer objects
//   HasFramebufferObjects  the last started context lists
//                 GL_ARB_framebuffer_object and its entries were found
//   ErrorText     the text of a GL error code, null for an unknown one
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace zgl {

bool Available();
bool StartContext();
bool HasFramebufferObjects();
const char* ErrorText(GLenum error);

}  // namespace zgl
