// A drawer whose every slot does nothing and answers zero or null: the base
// of the tests' recording and scripted drawers, which override the slots
// they watch.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

class ZNullDrawer : public ZDrawer {
 public:
  int32_t GetWidth() const override { return 0; }
  int32_t GetHeight() const override { return 0; }
  ZAlphaMask* GetIcon(int32_t /*index*/) override { return nullptr; }
  ZBitmap* GetStyleBitmap(int32_t /*index*/) override { return nullptr; }
  ZFont* GetFont(int32_t /*index*/) override { return nullptr; }
  ZColor GetColor(int32_t /*index*/) override { return ZColor(); }
  ZColor AdjustColor(ZColor /*color*/) override { return ZColor(); }
  int32_t GetMetric(int32_t /*index*/) override { return 0; }
  int32_t ScaleX(int32_t /*length*/) override { return 0; }
  int32_t ScaleY(int32_t /*length*/) override { return 0; }
  uint8_t GetStateFlags() const override { return 0; }
  void SetStateFlags(uint8_t /*flags*/) override {}
  ZRect GetClipRect() const override { return ZRect(); }
  void SetClipRect(ZRect /*rect*/) override {}
  void PatBlt(ZRect /*dst*/, const ZBitmap* /*pattern*/, ZRect /*patternRect*/, uint8_t /*alpha*/,
              ZDrawMode /*mode*/) override {}
  void BitBlt(ZRect /*dst*/, const ZBitmap* /*source*/, ZPoint /*sourcePos*/, uint8_t /*alpha*/,
              ZDrawMode /*mode*/) override {}
  void AlphaMask(ZRect /*dst*/, const ZAlphaMask* /*mask*/, ZPoint /*maskPos*/, ZColor /*color*/,
                 ZDrawMode /*mode*/) override {}
  void StretchBlt(ZRect /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, uint8_t /*alpha*/,
                  ZDrawMode /*mode*/) override {}
  void StretchBlt(ZRectF /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, uint8_t /*alpha*/,
                  ZDrawMode /*mode*/) override {}
  void AlphaMask(const ZRect& /*dst*/, const ZAlphaMask& /*mask*/, ZPoint /*maskPos*/, ZColor /*color*/,
                 ZDrawMode /*mode*/) override {}
  void BitBlt(const ZRect& /*dst*/, const ZBitmap& /*source*/, ZPoint /*sourcePos*/, uint8_t /*alpha*/,
              ZDrawMode /*mode*/) override {}
  void StretchBltH(ZRect /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, uint8_t /*alpha*/,
                   ZDrawMode /*mode*/) override {}
  void StretchBltV(ZRect /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, uint8_t /*alpha*/,
                   ZDrawMode /*mode*/) override {}
  void RotatedBlt(ZRect /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, float /*angle*/, uint8_t /*alpha*/,
                  ZDrawMode /*mode*/) override {}
  void StretchBltArc(ZRect /*dst*/, const ZBitmap* /*source*/, ZRect /*sourceRect*/, double /*angle1*/,
                     double /*angle2*/, uint8_t /*alpha*/, ZDrawMode /*mode*/) override {}
  void AlignedTextOut(ZFont* /*font*/, ZRect /*rect*/, const ZString& /*text*/, uint8_t /*flags*/, ZColor /*color*/,
                      ZDrawMode /*mode*/) override {}
  void LineTo(ZPoint /*to*/, ZPen /*pen*/) override {}
  void Line(ZPoint /*from*/, ZPoint /*to*/, ZPen /*pen*/) override {}
  void LineToF(ZPointF /*to*/, ZPen /*pen*/) override {}
  void LineToF(ZPointF /*from*/, ZPointF /*to*/, ZPen /*pen*/) override {}
  void LineToF() override {}
  void Rectangle(ZRect /*rect*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void FillRectangle(ZRect /*rect*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void FillRectangleGradient(ZRect /*rect*/, ZColor /*color1*/, ZColor /*color2*/, int32_t /*direction*/,
                             ZDrawMode /*mode*/) override {}
  void RoundRectangle(ZRect /*rect*/, int32_t /*radius*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void FillRoundRectangle(ZRect /*rect*/, int32_t /*radius*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void Circle(ZPoint /*centre*/, int32_t /*radius*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void FillCircle(ZPoint /*centre*/, int32_t /*radius*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void FillTriangle(ZPoint /*a*/, ZPoint /*b*/, ZPoint /*c*/, ZColor /*color*/, ZDrawMode /*mode*/) override {}
  void PolyLine(const ZPointArray& /*points*/, ZPen /*pen*/, ZPoint /*origin*/) override {}
  void PolyLineF(const ZPointFArray& /*points*/, ZPen /*pen*/, ZPoint /*origin*/) override {}
  void FillPolygon(const ZPointArray& /*points*/, ZColor /*color*/, ZDrawMode /*mode*/, ZPoint /*origin*/) override {}
  void FillPolygon(const ZPointFArray& /*points*/, ZColor /*color*/, ZDrawMode /*mode*/, ZPoint /*origin*/) override {}
  void PaintHorizontalPolyLine(const ZPointFArray& /*points*/, ZPen /*pen*/, ZPoint /*origin*/) override {}
  void PaintHorizontalGraph(const ZPointFArray& /*points*/, int32_t /*baseY*/, ZColor /*color1*/, ZColor /*color2*/,
                            ZDrawMode /*mode*/, ZPoint /*origin*/) override {}
  void PaintHorizontalIntervalGraph(const ZPointFArray& /*first*/, const ZPointFArray& /*second*/, ZColor /*color*/,
                                    ZDrawMode /*mode*/, ZPoint /*origin*/) override {}
  void SetPixel(ZPoint /*point*/, ZColor /*color*/) override {}
};
