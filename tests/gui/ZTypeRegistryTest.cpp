// The element type registry: names found in any letter case and only
// whole, the buckets the built-in names fall into, sorted buckets, one
// construction however often it is ensured, and values made through the
// "type" of a node.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "core/ZException.h"
#include "gui/controls/ZTypeRegistry.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace type_registry_test {

namespace {

const ZElementCreator* FindElement(const char* name) {
  ZDataNode node;
  node.SetName(ZString(name));
  return ZTypeRegistry::Ensure().Find(node);
}

template <typename C>
void ExpectSorted(const std::vector<C*>& bucket) {
  for (size_t i = 1; i < bucket.size(); ++i)
    EXPECT_LT(ZTypeRegistry::CompareNames(bucket[i - 1]->Name(), bucket[i]->Name()), 0)
        << zplatform::ToUtf8(bucket[i]->Name());
}

}  // namespace

TEST(ZTypeRegistry, FindsElementNamesInAnyCaseAndOnlyWhole) {
  const ZElementCreator* button = FindElement("button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(FindElement("Button"), button);
  EXPECT_EQ(FindElement("BUTTON"), button);
  EXPECT_EQ(button->Name(), ZString("button"));
  EXPECT_EQ(FindElement("buttons"), nullptr);
  EXPECT_EQ(FindElement("butto"), nullptr);
  EXPECT_EQ(FindElement(""), nullptr);
  // Value kinds are no elements.
  EXPECT_EQ(FindElement("percents"), nullptr);
  EXPECT_EQ(FindElement("int"), nullptr);
}

TEST(ZTypeRegistry, BuiltInNamesFillTheirBucketsSortedAndEnsureBuildsOnce) {
  ZTypeRegistry& registry = ZTypeRegistry::Ensure();
  const int32_t built = ZTypeRegistry::ConstructionCount();
  EXPECT_EQ(&ZTypeRegistry::Ensure(), &registry);
  EXPECT_EQ(ZTypeRegistry::ConstructionCount(), built);
  EXPECT_EQ(built, 1);

  EXPECT_EQ(registry.ElementCount(), 47);
  EXPECT_EQ(registry.ValueCount(), 30);
  EXPECT_EQ(ZTypeRegistry::HashName(ZString()), 0u);
  EXPECT_EQ(ZTypeRegistry::ElementBucketOf(0), 0);
  EXPECT_EQ(ZTypeRegistry::ValueBucketOf(0), 0);
  EXPECT_EQ(ZTypeRegistry::HashName(ZString("GRID")), ZTypeRegistry::HashName(ZString("grid")));
  EXPECT_EQ(ZTypeRegistry::ElementBucketOf(ZTypeRegistry::HashName(ZString("grid"))), 17);
  EXPECT_EQ(ZTypeRegistry::ElementBucketOf(ZTypeRegistry::HashName(ZString("button"))), 29);
  EXPECT_EQ(ZTypeRegistry::ValueBucketOf(ZTypeRegistry::HashName(ZString("int"))), 2);
  EXPECT_EQ(ZTypeRegistry::ValueBucketOf(ZTypeRegistry::HashName(ZString("percents"))), 2);

  size_t fullestElements = 0, fullestValues = 0, elements = 0, values = 0;
  for (int32_t i = 0; i < ZTypeRegistry::kElementBuckets; ++i) {
    const auto& bucket = registry.ElementBucket(i);
    ExpectSorted(bucket);
    for (const ZElementCreator* c : bucket) EXPECT_EQ(ZTypeRegistry::ElementBucketOf(ZTypeRegistry::HashName(c->Name())), i);
    fullestElements = std::max(fullestElements, bucket.size());
    elements += bucket.size();
  }
  for (int32_t i = 0; i < ZTypeRegistry::kValueBuckets; ++i) {
    const auto& bucket = registry.ValueBucket(i);
    ExpectSorted(bucket);
    for (const ZValueCreator* c : bucket) EXPECT_EQ(ZTypeRegistry::ValueBucketOf(ZTypeRegistry::HashName(c->Name())), i);
    fullestValues = std::max(fullestValues, bucket.size());
    values += bucket.size();
  }
  EXPECT_EQ(elements, 47u);
  EXPECT_EQ(values, 30u);
  EXPECT_EQ(fullestElements, 4u);
  EXPECT_EQ(fullestValues, 7u);
}

TEST(ZTypeRegistry, InsertionKeepsALargeBucketSorted) {
  // Past seven entries the insertion compares with the last entry, then
  // halves; every order of arrival ends sorted.
  struct Named : ZValueCreator {
    using ZValueCreator::ZValueCreator;
    std::unique_ptr<ZValuePart> Create(ZDataNode&) const override { return nullptr; }
  };
  const char* names[] = {"m", "c", "x", "a", "q", "e", "z", "b", "n", "y", "D", "k", "o"};
  std::vector<std::unique_ptr<Named>> owned;
  std::vector<ZValueCreator*> bucket;
  for (const char* n : names) {
    owned.push_back(std::make_unique<Named>(ZString(n)));
    const int32_t at = ZTypeRegistry::InsertSorted(bucket, static_cast<ZValueCreator*>(owned.back().get()));
    EXPECT_EQ(bucket[static_cast<size_t>(at)], owned.back().get());
  }
  ExpectSorted(bucket);
  EXPECT_EQ(bucket[3]->Name(), ZString("D"));
}

TEST(ZTypeRegistry, CreateValueNeedsATypeAndIgnoresUnknownOnes) {
  const ZTypeRegistry& registry = ZTypeRegistry::Ensure();
  auto missing = testsupport::SheetNode("<value min='0'/>");
  try {
    (void)registry.CreateValue(*missing);
    FAIL() << "no error";
  } catch (const ZException& e) {
    EXPECT_EQ(zplatform::ToUtf8(e.Message()), "Could not find required attribute (type).");
  }
  EXPECT_EQ(registry.CreateValue(*testsupport::SheetNode("<value type='percent'/>")), nullptr);

  auto a = registry.CreateValue(*testsupport::SheetNode("<value type='int'/>"));
  auto b = registry.CreateValue(*testsupport::SheetNode("<value type='INT32'/>"));
  auto c = registry.CreateValue(*testsupport::SheetNode("<value type='percents'/>"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  const ZValuePart& int0 = *a;
  const ZValuePart& int32 = *b;
  const ZValuePart& percents = *c;
  EXPECT_EQ(typeid(int0), typeid(int32));
  EXPECT_NE(typeid(int0), typeid(percents));
}

}  // namespace type_registry_test
