// The drawing slots whose operations are not built yet: they draw nothing.
#include "graphics/opengl/ZDrawerOpenGL.h"

// Gives seven drawing operations empty bodies, so that a call returns at once without touching GL,
// the clip or an open line strip; the parameters have no names because nothing reads them.
void ZDrawerOpenGL::RoundRectangle(ZRect, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillRoundRectangle(ZRect, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::Circle(ZPoint, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillCircle(ZPoint, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::PaintHorizontalPolyLine(const ZPointFArray&, ZPen, ZPoint) {}
void ZDrawerOpenGL::PaintHorizontalGraph(const ZPointFArray&, int32_t, ZColor, ZColor, ZDrawMode, ZPoint) {}
void ZDrawerOpenGL::PaintHorizontalIntervalGraph(const ZPointFArray&, const ZPointFArray&, ZColor, ZDrawMode,
                                                 ZPoint) {}
