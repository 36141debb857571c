// A graph owner's zoom state in settings documents.
#include <gtest/gtest.h>

#include <string>

#include "core/ZString.h"
#include "settings/ZGraphZoom.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/ZDocumentForms.h"

namespace ZGraphZoomTest {

namespace {

ZGraphZoom Loaded(const std::string& xml) {
  ZDataNode node;
  testsupport::ParseXml(node, xml);
  ZGraphZoom zoom;
  zoom.LX = true;  // replaced: a missing key loads its default
  // A flags value of 0 loads from the node; the saving calls below pass kSaving.
  zoom.Store(ZStoreContext{0, &node}, ZString("Zoom"));
  return zoom;
}

}  // namespace

TEST(ZGraphZoom, LoadedFractionsAreKeptToAVisibleRange) {
  struct Case {
    const char* xml;
    double minX, maxX, minY, maxY;
  };
  // A gap of 1e-10 always remains between the bounds: MinX 1.5 falls to 0.9999999999 under a
  // maximum of 1, and MaxX 0.2 rises to 0.5000000001 above a minimum of 0.5. MaxX 3 is cut to 1,
  // while MinY -0.5 stays, so the lower Y bound may be negative. The nan and inf pair ends as the
  // full range 0 to 1.
  const Case cases[] = {
      {"<A/>", 0.0, 1.0, 0.0, 1.0},
      {"<A><Zoom MinX=\"1.5\"/></A>", 0.9999999999, 1.0, 0.0, 1.0},
      {"<A><Zoom MinX=\"0.5\" MaxX=\"0.2\"/></A>", 0.5, 0.5000000001, 0.0, 1.0},
      {"<A><Zoom MaxX=\"3\" MinY=\"-0.5\" MaxY=\"0.75\"/></A>", 0.0, 1.0, -0.5, 0.75},
      {"<A><Zoom MinX=\"nan\" MaxX=\"inf\"/></A>", 0.0, 1.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const ZGraphZoom z = Loaded(c.xml);
    EXPECT_DOUBLE_EQ(z.MinX, c.minX) << c.xml;
    EXPECT_DOUBLE_EQ(z.MaxX, c.maxX) << c.xml;
    EXPECT_DOUBLE_EQ(z.MinY, c.minY) << c.xml;
    EXPECT_DOUBLE_EQ(z.MaxY, c.maxY) << c.xml;
    EXPECT_FALSE(z.LX) << c.xml;
  }
}

TEST(ZGraphZoom, ADefaultZoomLeavesNoTraceAndAnyOtherRoundTrips) {
  for (const testsupport::DocumentForm form : {testsupport::DocumentForm::kXml, testsupport::DocumentForm::kZbx}) {
    ZDataNode node;
    node.SetName(ZString("Analyzer"));
    node.ProvideSubItem(ZString("Zoom"));  // an empty one from before goes too
    ZGraphZoom plain;
    plain.Store(ZStoreContext{ZStoreContext::kSaving, &node}, ZString("Zoom"));
    // Saving a zoom that holds only defaults removes the sub-item, so a later load finds no key
    // and takes the defaults.
    EXPECT_EQ(node.FindSubItem(ZString("Zoom")), nullptr) << testsupport::FormName(form);

    ZGraphZoom zoom;
    zoom.MinX = 0.125;
    zoom.MaxY = 0.5;
    zoom.LY = true;
    zoom.Store(ZStoreContext{ZStoreContext::kSaving, &node}, ZString("Zoom"));
    ZDataNode back;
    testsupport::ThroughDocument(node, form, back);
    ZGraphZoom loaded;
    loaded.Store(ZStoreContext{0, &back}, ZString("Zoom"));
    // Fields left alone before saving, such as MaxX and LX, must come back as their defaults
    // beside the changed ones.
    EXPECT_DOUBLE_EQ(loaded.MinX, 0.125);
    EXPECT_DOUBLE_EQ(loaded.MaxX, 1.0);
    EXPECT_DOUBLE_EQ(loaded.MaxY, 0.5);
    EXPECT_FALSE(loaded.LX);
    EXPECT_TRUE(loaded.LY);
  }
}

}  // namespace ZGraphZoomTest
