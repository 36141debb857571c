/*
 * Checks how a name, current or in an older form, is resolved to a row of the parameter table, and
 * how full and display names are put together from group and name. The fixture registers a fixed
 * list of rows, adds aliases and captures warnings, and the lookups are judged by row, full name,
 * report and messages. The tolerant lookup starts with the exact one and goes on through aliases,
 * rewrites, substrings and similar words, noting in the report what it had to guess.
 * ReindexParameters builds the table, so it has to run before any row can be found. The last tests
 * call the rewrite rules directly on strings, without a table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZPluginTestSupport.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZParameterNameRules.h"

namespace parameter_names_test {

namespace {

// Rows with the full names that the older name forms resolve to.
class ZNamesPlugin : public ZTestPluginBase {
 public:
  ZNamesPlugin() : ZTestPluginBase("Names") {
    // Each pair is group and name; the full name joins them with " - ", or is the name alone if
    // the group is empty. The position in the list is the row number that tests rely on: "Band 1 -
    // Gain" is row 0 and "Band 1 Gain" row 1, so new rows belong at the end.
    const char* rows[][2] = {
        {"Band 1", "Gain"},
        {"", "Band 1 Gain"},
        {"", "Output Band 1 Gain"},
        {"EQ 2", "Enable"},
        {"MIDI controllers - 3", "Value"},
        {"MIDI note controllers - 4", "Velocity"},
        {"Modulators - Mod 12", "Parameter 1 Range"},
        {"Modulators - Mod 1", "Parameter 1 Value"},
        {"MultiParameters - Param 2", "Value"},
        {"", "Param 7"},
        {"MultiParameters - Param 3", "Parameter 1 Range"},
        {"Band 1", "Drive"},
        {"", "Mix"},
        {"Filter", "Resonance Amount"},
        {"Output", "Level"},
    };
    for (const auto& row : rows) {
      // Created without an owner, so that CollectParameters can register each one together with
      // its group. Both vectors are filled in step and share one index.
      auto p = std::make_unique<ZTestParameter>(nullptr, row[1]);
      prefixes.emplace_back(row[0]);
      parameters.push_back(std::move(p));
    }
  }
  void CollectParameters() override {
    for (size_t i = 0; i < parameters.size(); ++i) RegisterParameter(*this, *parameters[i], ZString(prefixes[i].c_str()));
  }
  std::vector<std::unique_ptr<ZTestParameter>> parameters;
  std::vector<std::string> prefixes;
};

class ZNameLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The alias list is flat: an old name is followed by the full name it stands for, so entries
    // must be added in pairs.
    plugin.Aliases().push_back(ZString("Old Drive"));
    plugin.Aliases().push_back(ZString("Band 1 - Drive"));
    plugin.ReindexParameters(true);
  }
  ZNamesPlugin plugin;
  ZMessageCapture messages;
};

TEST_F(ZNameLookup, FallbackRulesResolveOlderNames) {
  // What the lookup leaves in the report: nothing, a line with the name and the result, or such a
  // line marked as found by similarity.
  enum Report { kNone, kLine, kSimilar };
  struct Case {
    const char16_t* name;
    const char16_t* found;  // null: no parameter
    Report report;
  };
  // Some names need several steps: "Equalizer band 2 - Velocity max" has both halves rewritten to
  // reach "EQ 2 - Enable". "band 1 - gain" counts as similar and not as exact, because the exact
  // lookup respects case. A name without any match still gets a line, with nothing after the
  // arrow, whereas the empty name gets none.
  const Case cases[] = {
      // exact, accents folded
      {u"Band 1 - Gain", u"Band 1 - Gain", kNone},
      {u"Band 1 - G\u00e4in", u"Band 1 - Gain", kNone},
      // the retry with "Band 1 " in front
      {u"Gain", u"Band 1 Gain", kNone},
      // aliases
      {u"Old Drive", u"Band 1 - Drive", kNone},
      // rewritten older forms
      {u"Gain (Band 1)", u"Band 1 Gain", kLine},
      {u"Output Gain (Band 1)", u"Output Band 1 Gain", kLine},
      {u"Equalizer band 2 - Velocity max", u"EQ 2 - Enable", kLine},
      {u"equalizer BAND 2 - velocity MAX", u"EQ 2 - Enable", kLine},
      {u"MIDI controllers - Controller 3 - Value", u"MIDI controllers - 3 - Value", kLine},
      {u"MIDI note controllers - Note controller 4 - Velocity", u"MIDI note controllers - 4 - Velocity", kLine},
      {u"Modulators - LFO 12 - Range", u"Modulators - Mod 12 - Parameter 1 Range", kLine},
      {u"LFO 1 - Value", u"Modulators - Mod 1 - Parameter 1 Value", kLine},
      {u"MultiParameter 2 - Value", u"MultiParameters - Param 2 - Value", kLine},
      {u"MultiParameter 7", u"Param 7", kLine},
      {u"MultiParameters - Param 3 - Range", u"MultiParameters - Param 3 - Parameter 1 Range", kLine},
      {u"Drive", u"Band 1 - Drive", kLine},
      {u"Band 1 - Mix", u"Mix", kLine},
      // substring of a full name
      {u"Resonance", u"Filter - Resonance Amount", kLine},
      // similar words, ASCII case ignored
      {u"band 1 - gain", u"Band 1 - Gain", kSimilar},
      {u"Wet Level Output", u"Output - Level", kSimilar},
      // nothing in common, and the empty name: no parameter
      {u"Zzz qqq", nullptr, kLine},
      {u"", nullptr, kNone},
  };
  for (const Case& c : cases) {
    // Lookups append to the report, so it is emptied before each case to compare a single line.
    plugin.Description().resolutionReport = ZString();
    // The marker text shows whether the lookup wrote to its output. It does so only when it also
    // reports a line and has a row; after an exact hit, an alias or a miss the caller's string
    // stays as it was.
    ZString matched("untouched");
    const int32_t row = plugin.FindParameterByName(ZString(std::u16string_view(c.name)), &matched);
    const std::u16string name(c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(row, -1) << std::string(name.begin(), name.end());
    } else {
      ASSERT_GE(row, 0) << std::string(name.begin(), name.end());
      EXPECT_EQ(plugin.GetParameterFullName(row).ToU16(), c.found) << std::string(name.begin(), name.end());
    }
    const std::u16string report = plugin.Description().resolutionReport.ToU16();
    if (c.report == kNone) {
      EXPECT_TRUE(report.empty()) << std::string(name.begin(), name.end());
      EXPECT_EQ(matched.ToU16(), u"untouched");
    } else {
      std::u16string line = name + u"   >>>>   " + (c.found ? c.found : u"");
      if (c.report == kSimilar) line += u"   (similarity!)";
      EXPECT_EQ(report, line + u"\n");
      EXPECT_EQ(matched.ToU16(), c.found ? c.found : u"untouched");
    }
  }
}

TEST_F(ZNameLookup, AMissWarnsOncePerExactLookupAndTriesBandOne) {
  // "Gain" is no full name, so the exact lookup warns once; the retry with "Band 1 " in front then
  // finds row 1 without a second warning.
  EXPECT_EQ(plugin.FindParameterIndex(ZString("Gain")), 1);
  ASSERT_EQ(ZMessageCapture::Messages().size(), 1u);
  // The plug-in's name, "Names", and the parameter's name stand side by side with no separator.
  EXPECT_EQ(ZMessageCapture::Messages()[0], u"Parameter doesn't exist: NamesGain");

  ZMessageCapture::Messages().clear();
  EXPECT_EQ(plugin.FindParameterIndex(ZString("Band 1 - Gain")), 0);
  // LookupParameterName answers a miss with -1 alone: the message list is still empty afterwards,
  // unlike after a miss in FindParameterIndex.
  EXPECT_EQ(plugin.LookupParameterName(ZString("band 1 - gain")), -1);  // case counts
  EXPECT_TRUE(ZMessageCapture::Messages().empty());

  // A name that no rule changes is looked up twice with the warning.
  plugin.FindParameterByName(ZString("Drive"), nullptr);
  EXPECT_EQ(ZMessageCapture::Messages().size(), 2u);
}

TEST_F(ZNameLookup, ReportGrowsAndIsEmptiedByTheNextBuild) {
  plugin.FindParameterByName(ZString("Drive"), nullptr);
  plugin.FindParameterByName(ZString("Resonance"), nullptr);
  // Lines stand in the order of the lookups, each closed by a line break.
  EXPECT_EQ(plugin.Description().resolutionReport.ToU16(),
            u"Drive   >>>>   Band 1 - Drive\nResonance   >>>>   Filter - Resonance Amount\n");
  plugin.ClearParameters();
  plugin.ReindexParameters(true);
  // The new build drops the earlier lines, so the report has to be read before the table is built
  // again.
  EXPECT_TRUE(plugin.Description().resolutionReport.IsEmpty());
}

TEST(ZParameterNames, EmptyTableFindsNothing) {
  ZTestPluginBase plugin;
  ZMessageCapture messages;
  // Nothing was registered or indexed here: a name and a null parameter both give -1, and row 0,
  // already past the end, has an empty name.
  EXPECT_EQ(plugin.FindParameterByName(ZString("Anything"), nullptr), -1);
  EXPECT_EQ(plugin.FindRowOfParameter(nullptr), -1);
  EXPECT_TRUE(plugin.GetParameterName(0, false).IsEmpty());
}

TEST(ZParameterNames, DisplayFormsOfFullNames) {
  class Plugin : public ZTestPluginBase {
   public:
    // The group may itself contain " - ". The short form puts it whole in parentheses behind the
    // name, "Gamma (Alpha - Beta)"; the full form puts it in front, "Alpha - Beta - Gamma".
    void CollectParameters() override {
      RegisterParameter(*this, a, ZString("Alpha - Beta"));
      RegisterParameter(*this, b, ZString());
      RegisterParameter(*this, c, ZString("Modulators - Mod 1"));
      RegisterParameter(*this, d, ZString(longGroup.c_str()));
    }
    ZTestParameter a{nullptr, "Gamma"};
    ZTestParameter b{nullptr, "Solo"};
    ZTestParameter c{nullptr, "Rate"};
    ZTestParameter d{nullptr, "Depth"};
    // Longer than the names' stack buffer: the forms are made on the heap.
    std::string longGroup = "Chain - " + std::string(150, 'x');
  } plugin;
  plugin.ReindexParameters(true);
  const std::u16string x150(150, u'x');
  // The group alone has 8 + 150 = 158 characters, and both forms must come out complete.
  EXPECT_EQ(plugin.GetParameterName(3, false).ToU16(), u"Depth (Chain - " + x150 + u")");
  EXPECT_EQ(plugin.GetParameterName(3, true).ToU16(), u"Chain - " + x150 + u" - Depth");
  struct Case {
    int32_t row;
    bool full;
    const char16_t* text;
  };
  // Rows -1 and 4 are the nearest ones outside the four rows and give an empty text instead of a
  // failure. Row 1 has no group, so both forms are the bare name without parentheses or separator.
  const Case cases[] = {
      {-1, false, u""},     {4, false, u""},          {0, false, u"Gamma (Alpha - Beta)"},
      {0, true, u"Alpha - Beta - Gamma"}, {1, false, u"Solo"}, {1, true, u"Solo"},
      {2, false, u"Rate (Modulators - Mod 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(plugin.GetParameterName(c.row, c.full).ToU16(), c.text) << c.row;
}

TEST(ZParameterNames, NamesThatDifferOnlyInCaseAreDifferentRows) {
  class Plugin : public ZTestPluginBase {
   public:
    ZTestParameter upper{this, "Gain"};
    ZTestParameter lower{this, "gain"};
    ZTestParameter other{this, "GAIN x"};
  } plugin;
  plugin.ReindexParameters(true);
  EXPECT_EQ(plugin.LookupParameterName(ZString("Gain")), 0);
  EXPECT_EQ(plugin.LookupParameterName(ZString("gain")), 1);
  EXPECT_EQ(plugin.LookupParameterName(ZString(u"gain")), 1);
  // "GAIN" matches neither spelling, nor is it accepted as the beginning of "GAIN x": only the
  // complete name counts.
  EXPECT_EQ(plugin.LookupParameterName(ZString("GAIN")), -1);
}

TEST(ZParameterNames, PathNameFollowsTheParents) {
  ZTestPluginBase root("Root");
  ZTestPluginBase module("Module");
  ZTestPluginBase inner("Inner");
  module.SetParentPlugin(&root);
  inner.SetParentPlugin(&module);
  // The path is built by following the parents and puts the outermost first; a plug-in without a
  // parent gives only its own name.
  EXPECT_EQ(inner.GetPathName().ToU16(), u"Root - Module - Inner");
  EXPECT_EQ(root.GetPathName().ToU16(), u"Root");
}

TEST(ZParameterNames, ManyRowsAreFoundByNameAndByObject) {
  class Plugin : public ZTestPluginBase {
   public:
    Plugin() {
      for (int i = 0; i < 300; ++i) {
        // The names share seven beginnings and differ in the running number, as in "P1 x1" and "P1
        // x8". Many rows therefore look alike at the start, and only the whole name tells them
        // apart.
        names.push_back("P" + std::to_string(i % 7) + " x" + std::to_string(i));
        parameters.push_back(std::make_unique<ZTestParameter>(nullptr, names.back().c_str()));
      }
    }
    void CollectParameters() override {
      for (auto& p : parameters) RegisterParameter(*this, *p, ZString("G"));
    }
    std::vector<std::string> names;
    std::vector<std::unique_ptr<ZTestParameter>> parameters;
  } plugin;
  plugin.ReindexParameters(true);
  for (int i = 0; i < 300; ++i) {
    const std::string full = "G - " + plugin.names[static_cast<size_t>(i)];
    // Mid over the whole length yields the full text, so the lookup is also tried with a string
    // taken out of another one. The search by object must then agree on the same row.
    ASSERT_EQ(plugin.LookupParameterName(ZString(full.c_str()).Mid(0, ZString::kWhole)), i);
    ASSERT_EQ(plugin.FindRowOfParameter(plugin.parameters[static_cast<size_t>(i)].get()), i);
  }
}

TEST(ZParameterNameRules, RewritesOfOlderForms) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Text in parentheses moves in front of the words before it, pair by pair, so "A (x) B (y)"
  // becomes "x A y B". A leading "Output" is an exception and stays first. An unclosed parenthesis
  // changes nothing, "Velocity max" is replaced only behind " - ", and the beginning "MIDI
  // controllers" must match in case.
  const Case cases[] = {
      {"Gain (Band 1)", "Band 1 Gain"},
      {"Output Gain (Band 1)", "Output Band 1 Gain"},
      {"A (x) B (y)", "x A y B"},
      {"(Band 1) Gain", "(Band 1) Gain"},  // nothing before "(": left as it is
      {"Gain (open", "Gain (open"},
      {"Equalizer band 1 and Equalizer band 2", "EQ 1 and EQ 2"},
      {"X - Velocity max", "X - Enable"},
      {"Velocity max", "Velocity max"},
      {"MIDI controllers - Controller 3 - Value", "MIDI controllers - 3 - Value"},
      {"midi controllers - Controller 3 - Value", "midi controllers - Controller 3 - Value"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZRewriteOlderName(ZString(c.in)).ToU16(), ZString(c.out).ToU16()) << c.in;
}

TEST(ZParameterNameRules, MultiParameterAndModulatorForms) {
  struct Case {
    // A rule edits the string in place and returns whether it changed it; on false the text must
    // be exactly as before.
    bool (*rule)(ZString&);
    const char* in;
    const char* out;
    bool changed;
  };
  // "MultiParameter 2" gains the group "MultiParameters" only at the start of the name and with a
  // further part behind it; alone or later in the text it becomes just "Param 2". "Parameter 1 "
  // is put before tails such as Value, Range and MaxValue, but not before Shape or Speed. "LFOx"
  // stays, as no number follows after a space.
  const Case cases[] = {
      {ZRewriteMultiParameterName, "MultiParameter 2 - Value", "MultiParameters - Param 2 - Value", true},
      {ZRewriteMultiParameterName, "MultiParameter 2", "Param 2", true},
      {ZRewriteMultiParameterName, "Old multiparameter 2 - Value", "Old Param 2 - Value", true},
      {ZRewriteMultiParameterName, "Gain", "Gain", false},
      {ZRewriteModulatorName, "LFO 1 - Value", "Modulators - Mod 1 - Parameter 1 Value", true},
      {ZRewriteModulatorName, "Modulators - LFO 12 - Range", "Modulators - Mod 12 - Parameter 1 Range", true},
      {ZRewriteModulatorName, "LFO 3 - Shape", "Modulators - Mod 3 - Shape", true},
      {ZRewriteModulatorName, "LFOx", "LFOx", false},
      {ZRewriteMultiParameterTail, "MultiParameters - Param 12 - MaxValue",
       "MultiParameters - Param 12 - Parameter 1 MaxValue", true},
      {ZRewriteMultiParameterTail, "MultiParameters - Param 1 - Speed", "MultiParameters - Param 1 - Speed", false},
      {ZRewriteMultiParameterTail, "MultiParameters - Param 1", "MultiParameters - Param 1", false},
  };
  for (const Case& c : cases) {
    // Each case works on its own string, since the rule overwrites its argument.
    ZString text(c.in);
    EXPECT_EQ(c.rule(text), c.changed) << c.in;
    EXPECT_EQ(text.ToU16(), ZString(c.out).ToU16()) << c.in;
  }
}

}  // namespace

}  // namespace parameter_names_test
