// Helpers of the parameter-kind tests: defining a kind over a range, text
// tables (normalized position -> shown text -> parsed position) and the
// stored form of a value in a settings document.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "params/ZContinuousParameter.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/ZStoreTestSupport.h"

namespace kindtest {

inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// A continuous kind given its range, default and ID, as definers do.
inline void Define(ZContinuousParameter<double>& p, double min, double max, double def, const char* id = "K") {
  p.Part().SetRange(min, max);
  p.Part().SetDefault(def);
  p.Part().StoreRaw(def);
  p.InitContinuous(nullptr, ZString(id), ZString(id), ZString(""));
}

struct TextRow {
  double n;              // normalized position shown
  std::u16string text;   // the text the kind shows there
  double back;           // the position the kind reads from that text
};

inline void CheckTexts(const ZParameterBase& p, std::initializer_list<TextRow> rows, double tolerance = 1e-9) {
  for (const TextRow& row : rows) {
    EXPECT_EQ(p.GetNormalizedText(row.n).ToU16(), row.text) << "n = " << row.n;
    EXPECT_NEAR(p.ParseNormalized(ZString(row.text)), row.back, tolerance) << "text " << Narrow(row.text);
  }
}

struct ParseRow {
  std::u16string typed;
  double n;
};

inline void CheckParses(const ZParameterBase& p, std::initializer_list<ParseRow> rows, double tolerance = 1e-9) {
  for (const ParseRow& row : rows)
    EXPECT_NEAR(p.ParseNormalized(ZString(row.typed)), row.n, tolerance) << "typed " << Narrow(row.typed);
}

// The double that saving the parameter at position n writes under "#" + ID,
// or nothing when the value is at its default.
template <typename P>
std::optional<double> StoredAt(P& p, double n) {
  p.SetNormalized(n);
  ZDataNode node;
  SaveParameters(node, p);
  const ZHashedName key(p.MakeStoreKey(true, false));
  if (!node.HasAttribute(key)) return std::nullopt;
  return node.GetAttribute().GetDouble();
}

// Saves p at position n, loads the document (through the binary form) into
// q and returns q's value.
template <typename P>
double ReloadedAt(P& p, P& q, double n) {
  p.SetNormalized(n);
  ZDataNode node;
  SaveParameters(node, p);
  ZDataNode copy;
  ThroughBinaryForm(node, copy);
  LoadParameters(copy, q);
  return q.Part().Value();
}

}  // namespace kindtest
