// A base style that can be made: what ZBaseStyle leaves to the painting
// style answers plainly here, with frame borders and caption heights the
// test sets. With the helpers that give a style the built-in library or a
// library built by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZTestFonts.h"

namespace testsupport {

class TestBaseStyle final : public ZBaseStyle {
 public:
  // Borders of kind 0 and of kind 1 for every control type; the caption
  // height of every type and kind.
  ZSize borders0{2, 2};
  ZSize borders1{2, 2};
  int32_t captionHeight = 18;

  ZStyleInfo& GetInfo(ZStyleInfo& info) override {
    info.className = ZString("TestBaseStyle");
    return info;
  }
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return captionHeight; }
  ZSize& GetElementBorders(ZSize& out, int32_t, int32_t borderKind) override {
    out = borderKind == 0 ? borders0 : borders1;
    return out;
  }
  bool PaintElement(ZControl*, ZDrawer&) override { return false; }
  double GetTrackerPosition(ZControl*, int32_t) override { return 0.0; }
  ZRect GetTrackerButtonRect(ZControl*) override { return {}; }
  ZRect GetVTrackerButtonRect(ZControl*) override { return {}; }
  int32_t HandleScrollBarMouse(ZControl*, ZControlEvent&, int32_t) override { return 0; }
  int32_t HitTestScrollBar(ZControl*, ZPoint) override { return 0; }
  void PaintControlCheckBox(ZControl*, ZDrawer&, int32_t, ZRect) override {}
  uint8_t PaintListItemBackground(ZControl*, ZDrawer&, ZRect, uint32_t, bool) override { return 0; }
  void PaintTreeButton(ZControl*, ZDrawer&, ZRect, int32_t, int32_t, bool) override {}
  void PaintTreeLine(ZControl*, ZDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  uint8_t PaintTab(ZControl*, ZDrawer&, ZRect, bool) override { return 0; }
  uint8_t PaintMenuBarItem(ZControl*, ZDrawer&, ZRect, bool, bool) override { return 0; }
  void PaintSplitter(ZControl*, ZDrawer&, ZRect, int32_t, bool) override {}
  // The controls prepared and released, in order.
  void PrepareControl(ZControl* control) override { prepared.push_back(control); }
  void ReleaseControl(ZControl* control) override { released.push_back(control); }
  std::vector<ZControl*> prepared, released;
};

// The built-in style library: the resource "zstyle" of the built-in
// resource library, as a stream's bytes.
inline std::vector<uint8_t> BuiltInStyleLibraryBytes() {
  const ZBuiltInBlock block = ZBuiltInResourceLibrary();
  ZResourceLibrary resources;
  resources.AttachMemory(block.data, block.size);
  ZBlockStream& stream = resources.GetResource(ZString("zstyle")).GetMemoryStream();
  return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.GetSize());
}

// Gives the style the library read from the bytes.
inline void LoadStyleLibrary(ZBaseStyle& style, const std::vector<uint8_t>& bytes) {
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  style.LoadResources(stream);
}

// A style library of a definition (in whatever stored form) and a data
// block.
inline std::vector<uint8_t> StyleLibraryBytes(ZBlockStream& definition, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  const auto put = [&out](int64_t v) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  };
  put(0);
  put(definition.GetSize());
  put(static_cast<int64_t>(data.size()));
  out.insert(out.end(), definition.Data(), definition.Data() + definition.GetSize());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A machine whose only fonts are Roboto's regular, bold and italic faces,
// with the font engine running: the style's fonts as the tests pin them.
class RobotoStyleFixture : public FontFixture {
 protected:
  void SetUp() override { StartWith({"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"}); }
};

}  // namespace testsupport
