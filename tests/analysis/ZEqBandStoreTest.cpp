/*
 * Checks how equalizer bands are stored in settings documents and what a load makes of missing,
 * odd or out-of-range values. A test fills a band or an XML text, then Through or Parse passes it
 * through an in-memory stream, so the load sees parsed data and not the node that was saved. Save
 * and Load call the same Store method and differ only in the context's flag. The last test covers
 * a whole band list, whose load also clamps into the list's ranges.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "analysis/ZEqBand.h"
#include "analysis/ZSideChainEqBase.h"
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "system/ZVariant.h"

namespace eq_band_store_test {

namespace {

enum class Form { kXml, kZbx };
const Form kForms[] = {Form::kXml, Form::kZbx};

const char* Name(Form form) { return form == Form::kXml ? "XML" : "ZBX"; }

// The document written in one stored form and read back, as presets and
// plug-in states travel.
void Through(const ZDataNode& node, ZDataNode& copy, Form form) {
  ZBlockStream stream;
  if (form == Form::kXml)
    node.SaveXml(stream, false);
  else
    node.SaveZbx(stream, false);
  // The position is at the end after writing, so it goes back to the start before the read. The
  // load is not told the form and has to recognise it from the stream itself.
  stream.Seek(0, kSeekStart);
  copy.LoadFromStream(stream);
}

// A document from its XML text.
void Parse(ZDataNode& node, const std::string& xml) {
  ZBlockStream stream;
  stream.Write(xml.data(), static_cast<int64_t>(xml.size()));
  stream.Seek(0, kSeekStart);
  node.LoadFromStream(stream);
}

// One Store method serves both directions: kSaving makes it write the band to the node, flags of 0
// make it read.
void Save(ZEqBand& band, ZDataNode& node) { band.Store(ZStoreContext{ZStoreContext::kSaving, &node}); }
void Load(ZEqBand& band, ZDataNode& node) { band.Store(ZStoreContext{0, &node}); }

// A band saved on a "point" node, through the form, loaded into a new band.
ZEqBand RoundTrip(ZEqBand& band, Form form) {
  ZDataNode saved(ZString("point"));
  Save(band, saved);
  ZDataNode read;
  Through(saved, read, form);
  ZEqBand loaded;
  Load(loaded, read);
  return loaded;
}

// The band loaded from one "point" element.
ZEqBand Loaded(const std::string& point) {
  ZDataNode node;
  Parse(node, point);
  ZEqBand band;
  Load(band, node);
  return band;
}

// Fields at their defaults are left out of the node. A load must therefore take an absent
// attribute as the default, or default bands would not survive a save.
TEST(ZEqBandStore, ADefaultBandSavesAnEmptyPoint) {
  for (Form form : kForms) {
    ZEqBand band;
    ZDataNode saved(ZString("point"));
    Save(band, saved);
    ZDataNode read;
    Through(saved, read, form);
    EXPECT_EQ(read.Attributes().Count(), 0) << Name(form);
    EXPECT_EQ(read.SubItems().Count(), 0) << Name(form);
  }
}

TEST(ZEqBandStore, EveryFieldRoundTripsThroughBothForms) {
  ZEqBand band;
  // Values away from the defaults, such as 7 semitones against 12 and depth 0.6 against 0. A
  // default would not be written at all, and its check would pass without any attribute being
  // read.
  band.X = 3.25;
  band.Y = -7.5;
  band.Enabled = false;
  band.Width = 0.3;
  band.Type = static_cast<int32_t>(ZEqBandType::HighShelf);
  band.Order = 4;
  band.HarmonicsDepth = 0.6;
  band.HarmonicsMaxCount = 5;
  band.HarmonicsSemitones = 7.0;
  band.HarmonicsLinear = true;
  band.L = false;
  band.R = false;
  band.Mute = true;
  band.HarmonicOn[0] = false;
  band.HarmonicOn[15] = false;
  for (Form form : kForms) {
    SCOPED_TRACE(Name(form));
    const ZEqBand b = RoundTrip(band, form);
    EXPECT_DOUBLE_EQ(b.X, 3.25);
    EXPECT_DOUBLE_EQ(b.Y, -7.5);
    EXPECT_FALSE(b.Enabled);
    // The width is stored as a quality and converted back, so it returns with rounding error,
    // unlike the fields compared directly. CurrentWidth is compared with b.Width below for the
    // same reason.
    EXPECT_NEAR(b.Width, 0.3, 1e-12);
    EXPECT_EQ(b.Type, 3);
    EXPECT_EQ(b.Order, 4);
    EXPECT_DOUBLE_EQ(b.HarmonicsDepth, 0.6);
    EXPECT_EQ(b.HarmonicsMaxCount, 5);
    EXPECT_DOUBLE_EQ(b.HarmonicsSemitones, 7.0);
    EXPECT_TRUE(b.HarmonicsLinear);
    EXPECT_FALSE(b.L);
    EXPECT_FALSE(b.R);
    EXPECT_TRUE(b.Mute);
    for (int32_t k = 0; k < ZEqBand::kHarmonics; ++k) EXPECT_EQ(b.HarmonicOn[k], k != 0 && k != 15) << k;
    // Loading copies the edited values into those the design reads.
    EXPECT_DOUBLE_EQ(b.CurrentX, 3.25);
    EXPECT_DOUBLE_EQ(b.CurrentY, -7.5);
    EXPECT_DOUBLE_EQ(b.CurrentWidth, b.Width);
  }
}

TEST(ZEqBandStore, APassBandKeepsItsTypeNameAndOrder) {
  ZEqBand band;
  band.Type = static_cast<int32_t>(ZEqBandType::LowPass6);
  band.Order = 2;
  ZDataNode saved(ZString("point"));
  Save(band, saved);
  EXPECT_TRUE(saved.GetAttributeText(ZHashedName("type"), ZString()) == "LowPass6");
  // HasAttribute also selects the attribute it finds, and GetAttribute without a name then reads
  // that one. The two calls have to stay together, with no other lookup between them.
  ASSERT_TRUE(saved.HasAttribute(ZHashedName("Order")));
  EXPECT_EQ(saved.GetAttribute().GetInt32(), 2);
  EXPECT_EQ(saved.Attributes().Count(), 2);
  for (Form form : kForms) {
    const ZEqBand b = RoundTrip(band, form);
    EXPECT_EQ(b.Type, 6) << Name(form);
    EXPECT_EQ(b.Order, 2) << Name(form);
  }
}

TEST(ZEqBandStore, QualitiesLoadAsWidths) {
  struct Case {
    const char* q;
    double width;
  };
  // Above 20 the fourth power mirrors the quality around 20: q 30 reads as
  // the width of q 10.
  const Case cases[] = {{"20", 0.0}, {"0.05", 1.0}, {"0", 1.0}, {"30", 0.06312892586704229}, {"10", 0.06312892586704229}};
  for (const Case& c : cases) {
    const ZEqBand band = Loaded(std::string("<point q=\"") + c.q + "\"/>");
    EXPECT_NEAR(band.Width, c.width, 1e-12) << "q " << c.q;
  }
  EXPECT_DOUBLE_EQ(Loaded("<point/>").Width, ZEqBand::kDefaultWidth);

  // Saved as its quality; a width whose quality is within 1e-5 of 1/sqrt(2)
  // is not written.
  ZEqBand band;
  band.Width = 1.0;
  ZDataNode saved(ZString("point"));
  Save(band, saved);
  ASSERT_TRUE(saved.HasAttribute(ZHashedName("q")));
  EXPECT_NEAR(saved.GetAttribute().GetDouble(), 0.05, 1e-12);
  // This moves the quality by only about 5e-7, well inside the 1e-5 within which it counts as the
  // default.
  band.Width = ZEqBand::kDefaultWidth * (1.0 + 1e-7);
  ZDataNode nearDefault(ZString("point"));
  Save(band, nearDefault);
  EXPECT_FALSE(nearDefault.HasAttribute(ZHashedName("q")));
}

TEST(ZEqBandStore, TypeNamesReadInAnyCaseAndUnknownNamesAsPeak) {
  struct Case {
    const char* text;
    int32_t type;
  };
  // AllPass can be named when saving but is not among the names a load looks up, so it reads as 0,
  // as do a name with a space in it and the empty text.
  const Case cases[] = {{"lowshelf", 2}, {"HIGHPASS6", 7}, {"Notch", 9}, {"BandPass", 8},
                        {"AllPass", 0},  {"Low Shelf", 0}, {"", 0}};
  for (const Case& c : cases) {
    ZEqBand band;
    band.Type = 5;  // a load replaces it whatever the text
    ZDataNode node;
    Parse(node, std::string("<point type=\"") + c.text + "\"/>");
    Load(band, node);
    EXPECT_EQ(band.Type, c.type) << '"' << c.text << '"';
  }
}

TEST(ZEqBandStore, HarmonicFlagsReadFromAttributesOrSubItems) {
  // Flag 3 is cleared once by an attribute and once by a sub-item with a value. A load accepts
  // both layouts, while the save below produces the attribute one.
  for (const char* xml : {"<point><Harmonics Item3=\"0\"/></point>",
                          "<point><Harmonics><Item3 value=\"0\"/></Harmonics></point>"}) {
    const ZEqBand band = Loaded(xml);
    for (int32_t k = 0; k < ZEqBand::kHarmonics; ++k) EXPECT_EQ(band.HarmonicOn[k], k != 3) << xml << " flag " << k;
  }
  // The sub-node is left out when every flag is set, and written with only
  // the false flags.
  ZEqBand band;
  band.HarmonicOn[3] = false;
  ZDataNode saved(ZString("point"));
  Save(band, saved);
  ZDataNode* harmonics = saved.FindSubItem(ZString("Harmonics"));
  ASSERT_NE(harmonics, nullptr);
  EXPECT_EQ(harmonics->Attributes().Count(), 1);
  EXPECT_TRUE(harmonics->HasAttribute(ZHashedName("Item3")));

  // An old sub-item without its value ends the load with the settings error.
  ZDataNode broken;
  Parse(broken, "<point><Harmonics><Item3/></Harmonics></point>");
  ZEqBand target;
  try {
    Load(target, broken);
    // Reached only if the load returns normally. The message is compared too, because any other
    // ZException from the load would end in the same handler.
    ADD_FAILURE() << "no error for a sub-item without value";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Could not find required attribute (value).");
  }
}

TEST(ZEqBandStore, NumbersThatAreNotFiniteLoadTheirDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ZDataNode saved(ZString("point"));
  // Set as doubles, so the special values enter the document without passing through XML text.
  saved.SetAttribute(ZHashedName("X"), ZVariant(nan));
  saved.SetAttribute(ZHashedName("Y"), ZVariant(inf));
  saved.SetAttribute(ZHashedName("q"), ZVariant(-inf));
  saved.SetAttribute(ZHashedName("Harmonics.Depth"), ZVariant(nan));
  saved.SetAttribute(ZHashedName("Harmonics.Semitones"), ZVariant(inf));
  ZDataNode read;
  Through(saved, read, Form::kZbx);
  ZEqBand band;
  // Starts away from 0 so that the check can tell a default written by the load from a field the
  // load left alone.
  band.X = 2.0;
  Load(band, read);
  EXPECT_EQ(band.X, 0.0);
  EXPECT_EQ(band.Y, 0.0);
  // The bad quality is replaced by the default width itself and is not run through the conversion,
  // so exact equality holds.
  EXPECT_EQ(band.Width, ZEqBand::kDefaultWidth);
  EXPECT_EQ(band.HarmonicsDepth, 0.0);
  EXPECT_EQ(band.HarmonicsSemitones, 12.0);
}

TEST(ZEqBandListStore, LoadingReplacesTheListAndClampsIntoItsRanges) {
  ZSideChainEqBase eq;
  // Six bands already in the list have to be gone after the load, which leaves exactly the three
  // points of the document.
  for (int32_t i = 0; i < 6; ++i) eq.Bands.Add(new ZEqBand());
  ZDataNode node;
  // "Point" counts as a point despite its capital, "other" is skipped, and the first two points
  // lie outside the ranges on both axes.
  Parse(node, "<Graph><point X=\"5\" Y=\"-30\"/><Point X=\"0.5\" Y=\"30\"/><other/><point X=\"2\"/></Graph>");
  eq.Bands.Store(ZStoreContext{0, &node});
  ASSERT_EQ(eq.Bands.Count(), 3);
  // X is the base-10 logarithm of a frequency, so the limits 4.301 and 1.301 stand for 20000 and
  // 20 Hz; Y stops at -24 and 24.
  EXPECT_DOUBLE_EQ(eq.Bands[0].X, 4.301029995663981);
  EXPECT_DOUBLE_EQ(eq.Bands[0].Y, -24.0);
  EXPECT_DOUBLE_EQ(eq.Bands[1].X, 1.3010299956639813);
  EXPECT_DOUBLE_EQ(eq.Bands[1].Y, 24.0);
  EXPECT_DOUBLE_EQ(eq.Bands[2].X, 2.0);
  // The current values keep what the band's own load copied.
  EXPECT_DOUBLE_EQ(eq.Bands[0].CurrentX, 5.0);

  // Saved in list order as "point" items, read back whole.
  ZDataNode saved(ZString("Graph"));
  eq.Bands.Store(ZStoreContext{ZStoreContext::kSaving, &saved});
  EXPECT_EQ(saved.SubItems().Count(), 3);
  ZDataNode read;
  Through(saved, read, Form::kZbx);
  ZEqBandList list;
  // Ranges wide enough that this load clamps nothing. An X of 4.301 here, and not 5, proves that
  // the save wrote the clamped value.
  list.MinX = 0.0;
  list.MaxX = 10.0;
  list.MinY = -100.0;
  list.MaxY = 100.0;
  list.Store(ZStoreContext{0, &read});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_DOUBLE_EQ(list[0].X, 4.301029995663981);
  EXPECT_DOUBLE_EQ(list[2].X, 2.0);
}

}  // namespace

}  // namespace eq_band_store_test
