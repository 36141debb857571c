// The drawing slots whose operations are not built yet: they draw nothing.
#include "graphics/opengl/ZDrawerOpenGL.h"

void ZDrawerOpenGL::LineTo(ZPoint, ZPen) {}
void ZDrawerOpenGL::Line(ZPoint, ZPoint, ZPen) {}
void ZDrawerOpenGL::LineToF(ZPointF, ZPen) {}
void ZDrawerOpenGL::LineToF(ZPointF, ZPointF, ZPen) {}
void ZDrawerOpenGL::LineToF() { openStrip_ = 0; }
void ZDrawerOpenGL::Rectangle(ZRect, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillRectangleGradient(ZRect, ZColor, ZColor, int32_t, ZDrawMode) {}
void ZDrawerOpenGL::RoundRectangle(ZRect, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillRoundRectangle(ZRect, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::Circle(ZPoint, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillCircle(ZPoint, int32_t, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::FillTriangle(ZPoint, ZPoint, ZPoint, ZColor, ZDrawMode) {}
void ZDrawerOpenGL::PolyLine(const ZPointArray&, ZPen, ZPoint) {}
void ZDrawerOpenGL::PolyLineF(const ZPointFArray&, ZPen, ZPoint) {}
void ZDrawerOpenGL::FillPolygon(const ZPointArray&, ZColor, ZDrawMode, ZPoint) {}
void ZDrawerOpenGL::FillPolygon(const ZPointFArray&, ZColor, ZDrawMode, ZPoint) {}
void ZDrawerOpenGL::PaintHorizontalPolyLine(const ZPointFArray&, ZPen, ZPoint) {}
void ZDrawerOpenGL::PaintHorizontalGraph(const ZPointFArray&, int32_t, ZColor, ZColor, ZDrawMode, ZPoint) {}
void ZDrawerOpenGL::PaintHorizontalIntervalGraph(const ZPointFArray&, const ZPointFArray&, ZColor, ZDrawMode,
                                                 ZPoint) {}
