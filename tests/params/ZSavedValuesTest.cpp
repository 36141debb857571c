// A value a save lists for a parameter (a host value still on its way to
// it) is what each kind's store writes, exactly as that kind's
// SetNormalized would have made it, while the parameter keeps its own.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "params/ZByteSwitchParameter.h"
#include "params/ZIntegerParameter.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSavedValues.h"
#include "params/ZShapeMorphParameter.h"
#include "params/ZSwitchParameter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/params/ZStoreTestSupport.h"

namespace saved_values_test {

namespace {

const char* const kShapes[] = {"Sine", "Triangle", "Saw", "Square", "Noise"};

// The parameter saved as the plug-in's list store saves it, in the binary
// form.
std::vector<uint8_t> Saved(ZParameter& p) {
  // The comparison is made on the serialized bytes, so a difference in how a value is written
  // shows as well as one in its amount. The bytes are copied out because the stream ends with this
  // function.
  ZDataNode node;
  SaveParameters(node, p);
  ZBlockStream stream;
  node.SaveZbx(stream, false);
  return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.GetSize());
}

// Holds a factory and not a finished parameter, because each case needs three separate objects set
// up alike.
struct KindCase {
  const char* kind;
  std::function<std::unique_ptr<ZParameter>()> make;
  double own;     // the parameter's value, normalized
  double listed;  // the value the save lists
};

std::unique_ptr<ZParameter> Percent() {
  auto p = std::make_unique<ZPercentParameter>();
  // Zero lies 2 / 7 of the way from -2 to 5, which is why the row that goes to the default lists
  // 2.0 / 7.0.
  p->Value().SetRange(-2.0, 5.0);
  p->Value().SetDefault(0.0);
  p->Value().StoreRaw(0.0);
  p->InitContinuous(nullptr, ZString("Depth"), ZString(""), ZString());
  return p;
}

std::unique_ptr<ZParameter> Shape() {
  auto p = std::make_unique<ZShapeMorphParameter>();
  p->InitContinuous(nullptr, ZString("Shape"), ZString(""), ZString());
  return p;
}

std::unique_ptr<ZParameter> Switch() {
  auto p = std::make_unique<ZSwitchParameter>();
  p->InitSwitch(nullptr, ZString("Enable"), ZString(""), ZString(), false);
  return p;
}

std::unique_ptr<ZParameter> List(bool byName) {
  auto p = std::make_unique<ZListParameter>();
  p->InitList(nullptr, ZString("Wave"), ZString(""), ZString(), 0);
  p->Value().SetItems(kShapes, 5);
  // Changes the one option bit and keeps the others as they were. The cast is needed because the
  // bit operators widen the byte to int.
  const uint8_t options = p->Value().Options();
  p->Value().SetOptions(static_cast<uint8_t>(byName ? options | ZListValue::kStoreByName
                                                    : options & ~ZListValue::kStoreByName));
  return p;
}

std::unique_ptr<ZParameter> Integer() {
  auto p = std::make_unique<ZIntegerParameter>();
  p->Init(nullptr, ZString("Voices"), ZString(""), ZString(), 1, 16, 4);
  return p;
}

std::unique_ptr<ZParameter> ByteSwitch() {
  auto p = std::make_unique<ZByteSwitchParameter>();
  p->InitWithDefault(nullptr, ZString("Band"), ZString(""), ZString(), false, 1);
  return p;
}

// Some listed numbers are ones the kind cannot hold, such as 0.75 and 0.2 for a switch. Writing
// the listed number unconverted would therefore not match what SetNormalized makes of it.
TEST(ZSavedValues, EachKindWritesTheListedValueAsItsSetWouldMakeItAndKeepsItsOwn) {
  const KindCase cases[] = {
      {"continuous", Percent, 0.25, 0.6180339887498949},
      {"continuous to its default", Percent, 0.25, 2.0 / 7.0},
      {"continuous on a grid", Shape, 0.1, 0.73333333},
      {"switch", Switch, 0.0, 0.75},
      {"switch back to its default", Switch, 1.0, 0.2},
      {"list by index", [] { return List(false); }, 0.0, 0.55},
      {"list by name", [] { return List(true); }, 0.0, 0.8},
      {"integer", Integer, 0.0, 0.41},
      {"byte switch", ByteSwitch, 1.0, 0.1},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<ZParameter> p = c.make();
    // The twin really takes the listed value through SetNormalized, so its saved bytes are the
    // expected result for p, which is just listed.
    std::unique_ptr<ZParameter> twin = c.make();
    std::unique_ptr<ZParameter> other = c.make();
    p->SetNormalized(c.own);
    other->SetNormalized(c.own);
    twin->SetNormalized(c.listed);
    // Read back after the set, because a kind may round what it is given; the later check compares
    // with the value actually held, not with c.own.
    const double own = p->GetNormalized();
    const std::vector<uint8_t> ownBytes = Saved(*p);
    // If both saves were equal already, the checks below would pass without the list having any
    // effect, so the case stops here.
    ASSERT_NE(ownBytes, Saved(*twin)) << "the case must show a difference";
    {
      // Declared before the scope built from it, so the list is still there when that scope ends.
      const std::vector<ZSavedValues::Entry> listed = {{p.get(), c.listed}};
      const ZSavedValues::Scope saving(listed);
      EXPECT_EQ(Saved(*p), Saved(*twin));
      // This object has the same kind, name and ID as the listed one, so a match has to go by the
      // object itself.
      EXPECT_EQ(Saved(*other), ownBytes) << "a parameter not listed writes its own";
    }
    // Compared bit by bit, so a change in the last digit or in the sign of zero would also be
    // seen.
    EXPECT_EQ(std::bit_cast<uint64_t>(p->GetNormalized()), std::bit_cast<uint64_t>(own))
        << "the parameter keeps its own value";
    EXPECT_EQ(Saved(*p), ownBytes) << "outside the save's scope it writes its own again";
  }
}

// Scopes nest: the inner list stands for its scope, the outer one comes
// back after it.
TEST(ZSavedValues, AnInnerScopeStandsForItsOwnTimeOnly) {
  ZSwitchParameter a;
  ZSwitchParameter b;
  // Outside any scope nothing is listed, and Find answers with null.
  EXPECT_EQ(ZSavedValues::Find(a), nullptr);
  const std::vector<ZSavedValues::Entry> outer = {{&a, 1.0}};
  const ZSavedValues::Scope first(outer);
  ASSERT_NE(ZSavedValues::Find(a), nullptr);
  {
    // The listed value is 0.0 on purpose: Find returns a pointer, so being listed with zero
    // remains different from not being listed.
    const std::vector<ZSavedValues::Entry> inner = {{&b, 0.0}};
    const ZSavedValues::Scope second(inner);
    // The inner list replaces the outer one and is not merged with it, so a parameter listed
    // further out is not found here.
    EXPECT_EQ(ZSavedValues::Find(a), nullptr);
    ASSERT_NE(ZSavedValues::Find(b), nullptr);
  }
  ASSERT_NE(ZSavedValues::Find(a), nullptr);
  // The outer value must come back unchanged, not just its presence.
  EXPECT_EQ(*ZSavedValues::Find(a), 1.0);
  EXPECT_EQ(ZSavedValues::Find(b), nullptr);
}

}  // namespace

}  // namespace saved_values_test
