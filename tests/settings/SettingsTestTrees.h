// Random settings trees for round-trip tests, and a strict comparison that
// also sees what ZDataNode::Compare forgives (accents, letter case, the
// integer widths the binary form narrows).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace settingstest {

// Grows a tree node by node from a seeded generator and walks two trees in step to compare them.
// Every name, value and choice of parent draws from that one generator, so an added or dropped
// draw changes all that follows for the same seed. The comparison goes by position: attributes or
// children in another order count as a difference.
inline ZString U(const std::u16string& s) { return ZString(std::u16string_view(s)); }

struct TreeOptions {
  int32_t nodes = 2000;
  int32_t maxAttributes = 5;
  // Steps below the root: with 12, a node at depth 11 may still get children, and those at depth
  // 12 stay leaves.
  int32_t maxDepth = 12;
  // Texts the XML form keeps as they are: no blanks at either end, no
  // runs of blanks, no control characters; XML-valid names.
  bool textSafe = false;
};

// Value, Text and Name can be called on their own, but they advance the generator and so change
// what a later Build makes.
class RandomTreeBuilder {
 public:
  explicit RandomTreeBuilder(uint32_t seed, TreeOptions options = {}) : random_(seed), options_(options) {}

  // Fills root with options.nodes nodes in all (root included).
  void Build(ZDataNode& root) {
    root.Clear();
    root.SetName(Name());
    Decorate(root);
    // open and depth run in parallel, one index for one node, so they must grow together. The
    // stored pointers rely on a node staying where it is while others are added.
    std::vector<ZDataNode*> open{&root};
    std::vector<int32_t> depth{0};
    // Starts at 1 because the root counts: 2000 nodes means 1999 children.
    for (int32_t made = 1; made < options_.nodes; ++made) {
      const size_t pick = Pick(open.size());
      ZDataNode* parent = open[pick];
      ZDataNode* child = parent->AppendSubItem(Name());
      Decorate(*child);
      if (depth[pick] + 1 < options_.maxDepth) {
        open.push_back(child);
        depth.push_back(depth[pick] + 1);
      }
    }
  }

  ZVariant Value() {
    switch (Pick(12)) {
      case 0: return ZVariant(static_cast<int8_t>(Range(-128, 127)));
      case 1: return ZVariant(static_cast<int16_t>(Range(-32768, 32767)));
      case 2: return ZVariant(static_cast<int32_t>(Range(INT32_MIN, INT32_MAX)));
      case 3: return ZVariant(static_cast<int64_t>(random_()) * (Pick(2) ? 1 : -1));
      case 4: return ZVariant(static_cast<float>(Real() * 1000.0));
      case 5: return ZVariant(Real() * 1e6 - 5e5);
      case 6:
      case 7:
      case 8: return ZVariant(Text());
      case 9: {
        ZVariant v;
        const std::vector<uint8_t> bytes = Bytes();
        v.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), false);
        return v;
      }
      case 10: {
        ZVariant v;
        const std::vector<uint8_t> bytes = Bytes();
        v.SetBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), true);
        return v;
      }
      // Small values on both sides of the 8-bit limits, which the full 32-bit range above would
      // rarely hit.
      default: return ZVariant(static_cast<int32_t>(Range(-300, 300)));
    }
  }

  // Zero to three pieces, so the text may be empty. The pieces include a surrogate pair,
  // characters XML must escape and a text that looks like a number.
  ZString Text() {
    static const char16_t* const kPieces[] = {u"gain", u"Grüße", u"café", u"路径", u"名前", u"\U0001F3B5",
                                              u"x-y_z", u"42", u"a&b", u"<tag>", u"\"q\"", u"ÀÉÎ", u"Ŧ",
                                              u"delay", u"ÿ", u"µs"};
    std::u16string s;
    const size_t words = Pick(4);
    for (size_t i = 0; i < words; ++i) {
      // With textSafe no draw is made here, so one seed gives different trees with and without it.
      if (i > 0) s += options_.textSafe ? u" " : (Pick(3) == 0 ? u"  " : u" ");
      s += kPieces[Pick(std::size(kPieces))];
    }
    if (!options_.textSafe && Pick(8) == 0) s = u" \t" + s + u"\n";
    return U(s);
  }

  ZString Name() {
    static const char16_t* const kNames[] = {u"preset", u"Band", u"module", u"param", u"Grüße",
                                             u"пресет", u"路径", u"slot", u"item", u"ÉQ"};
    std::u16string s = kNames[Pick(std::size(kNames))];
    if (Pick(2)) s += static_cast<char16_t>(u'0' + Pick(10));
    return U(s);
  }

 private:
  void Decorate(ZDataNode& node) {
    const size_t attributes = Pick(static_cast<size_t>(options_.maxAttributes) + 1);
    for (size_t i = 0; i < attributes; ++i) {
      // Distinct keys: the readers append attributes without merging.
      std::u16string key = Name().ToU16();
      key += u"_";
      // The index makes the key unique even when the same name is drawn twice, as in slot3_a and
      // slot3_b.
      key += static_cast<char16_t>(u'a' + i);
      node.SetAttribute(ZHashedName(U(key)), Value());
    }
    // About one node in three gets a value of its own.
    if (Pick(3) == 0) node.Value() = Value();
  }

  size_t Pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  int64_t Range(int64_t lo, int64_t hi) {
    // The span hi - lo + 1 must be positive and fit int64_t. For -128 to 127 it is 256, the
    // remainder is 0 to 255, and the result covers both ends.
    return lo + static_cast<int64_t>(random_() % static_cast<uint64_t>(hi - lo + 1));
  }
  double Real() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  std::vector<uint8_t> Bytes() {
    // 1 to 300 bytes, never an empty buffer.
    std::vector<uint8_t> bytes(1 + Pick(300));
    // Half the buffers repeat 0 to 6, which compresses well; the others are random and hardly
    // shrink.
    const bool repetitive = Pick(2);
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = repetitive ? static_cast<uint8_t>(i % 7) : static_cast<uint8_t>(random_());
    return bytes;
  }

  std::mt19937_64 random_;
  TreeOptions options_;
};

// Every name and text unit for unit, values by their text form (the
// binary form narrows integer types), buffers with their compressed flag.
// With textValues the loaded side may hold any value as its text form.
inline void ExpectSameTree(const ZDataNode& expected, const ZDataNode& actual, bool textValues = false,
                           const std::string& path = "") {
  const std::u16string name = expected.Name().ToU16();
  std::string here = path + "/";
  for (char16_t c : name) here += c < 0x80 ? static_cast<char>(c) : '?';
  ASSERT_EQ(expected.Name().ToU16(), actual.Name().ToU16()) << here;
  // A failed ASSERT leaves only this lambda, so the checks after the call still run for the node.
  auto sameValue = [&](const ZVariant& a, const ZVariant& b, const char* what) {
    ASSERT_EQ(a.GetString().ToU16(), b.GetString().ToU16()) << here << " " << what;
    if (!textValues) {
      ASSERT_EQ(a.GetType() == ZVariant::kBuffer, b.GetType() == ZVariant::kBuffer) << here << " " << what;
      ASSERT_EQ(a.IsCompressed(), b.IsCompressed()) << here << " " << what;
      ASSERT_EQ(a.GetType() == ZVariant::kText, b.GetType() == ZVariant::kText) << here << " " << what;
    }
  };
  sameValue(expected.Value(), actual.Value(), "value");
  // Equal counts are needed before the walk: the loop tests only a, and b would run out first on a
  // shorter list.
  ASSERT_EQ(expected.Attributes().Count(), actual.Attributes().Count()) << here;
  const ZAttribute* b = actual.Attributes().First();
  for (const ZAttribute* a = expected.Attributes().First(); a; a = a->Next(), b = b->Next()) {
    ASSERT_EQ(ZString(a->key.name).ToU16(), ZString(b->key.name).ToU16()) << here;
    ASSERT_EQ(a->key.hash, b->key.hash) << here;
    sameValue(a->value, b->value, "attribute");
  }
  ASSERT_EQ(expected.SubItems().Count(), actual.SubItems().Count()) << here;
  const ZDataNode* q = actual.SubItems().First();
  for (const ZDataNode* p = expected.SubItems().First(); p; p = p->Next(), q = q->Next()) {
    ExpectSameTree(*p, *q, textValues, here);
    // A fatal failure in the nested call returns only from that call. Without this check the
    // remaining siblings would still be compared and bury the first difference.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace settingstest
