// A 300 x 200 graph editor without graphs (both zoomers, X and left labels,
// both grids and the axis lines) painted by the software drawer with the
// built-in style at scales 1 and 1.5, compared with its golden.
#include <gtest/gtest.h>

#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZTestBaseStyle.h"

namespace graph_editor_golden_test {
namespace {

constexpr uint32_t kBackground = 0xFF202830u;

class ZGraphEditorGolden : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
  }
  ZBitmap Painted(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
    testsupport::Styled<ZControl> window(nullptr, 2);
    window.CaptionKind = 0;
    auto* editor = new ZGraphEditor(&window, ZString("Graph"));
    window.SetStyle(&style);
    const int32_t w = style.ScaleX(300), h = style.ScaleY(200);
    window.SetBounds(0, 0, w, h);
    editor->SetBounds(0, 0, w, h);
    ZBitmap picture = testsupport::SolidBitmap(w, h, kBackground);
    ZDrawerToZBitmap drawer(&picture);
    window.LayoutActive = true;
    window.MarkLayoutDirty();
    window.PerformPaintDispatch(drawer, window.RectInWindow());
    return picture;
  }
  ZTexturedStyle style;
};

TEST_F(ZGraphEditorGolden, AnEmptyEditorAtBothScales) {
  testsupport::ExpectMatchesGolden(Painted("1"), SOLMERION_GOLDEN_DIR, "graphedit-empty-editor.png", 2);
  testsupport::ExpectMatchesGolden(Painted("1.5"), SOLMERION_GOLDEN_DIR, "graphedit-empty-editor-1.5.png", 2);
}

}  // namespace
}  // namespace graph_editor_golden_test
