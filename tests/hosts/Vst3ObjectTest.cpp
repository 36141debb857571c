// Reference counts and interface lookup of our objects: every part of an
// object answers for the whole object, a refused lookup leaves a null
// pointer and no reference, and the last release destroys it once.
#include <gtest/gtest.h>

#include <thread>

#include "hosts/vst3/EditControllerEx1.h"
#include "hosts/vst3/MemoryStream.h"
#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"

namespace vst3_object_test {

using namespace vst3;

namespace {

// Exercises reference counting and interface lookup on an EditControllerEx1 subclass whose
// destructor raises gDestroyed, and the bare count on a MemoryStream shared by threads. Query
// wraps queryInterface and passes on the reference a successful lookup adds, so each such call
// needs a matching release. TearDown releases the controller only while gDestroyed is 0, which
// lets a test run the count down to nothing itself.
int gDestroyed = 0;

class Controller : public EditControllerEx1 {
 public:
  ~Controller() override { ++gDestroyed; }
  const char* ClassName() const override { return "Controller"; }
  // Compares its own name first and then hands the question up the chain, so "FObject" is found
  // only when askBaseClass is true.
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override {
    return IsName(name, "Controller") || (askBaseClass && EditControllerEx1::IsTypeOf(name, true));
  }
};

template <class I>
I* Query(FUnknown* from, tresult* result = nullptr) {
  // A non-null start value shows whether a refused lookup really cleared the pointer.
  void* out = reinterpret_cast<void*>(1);
  const tresult r = from->queryInterface(I::iid, &out);
  if (result != nullptr) *result = r;
  return static_cast<I*>(out);
}

class Vst3ObjectFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gDestroyed = 0;
    controller = new Controller;
  }
  void TearDown() override {
    if (gDestroyed == 0) controller->release();
  }
  Controller* controller = nullptr;
};

TEST_F(Vst3ObjectFixture, EveryOfferedInterfaceCountsOnTheOneObject) {
  FUnknown* root = controller->Unknown();
  auto* unit = Query<IUnitInfo>(root);
  auto* edit = Query<IEditController>(root);
  auto* edit2 = Query<IEditController2>(root);
  auto* base = Query<IPluginBase>(root);
  auto* connection = Query<IConnectionPoint>(root);
  ASSERT_TRUE(unit && edit && edit2 && base && connection);
  // One reference from creation plus five lookups.
  EXPECT_EQ(controller->RefCount(), 6u);

  // A lookup from any part finds the same parts and the same identity.
  EXPECT_EQ(Query<IUnitInfo>(edit2), unit);
  EXPECT_EQ(Query<FUnknown>(unit), root);
  EXPECT_EQ(Query<FUnknown>(connection), root);
  // Three more lookups since the count of 6, each counted although the pointers were already
  // known.
  EXPECT_EQ(controller->RefCount(), 9u);

  // addRef and release of any part answer the shared count.
  EXPECT_EQ(edit->addRef(), 10u);
  EXPECT_EQ(unit->release(), 9u);
  // Nine releases through the root use up all references, including those taken through other
  // parts, and the ninth destroys the object.
  for (int i = 0; i < 9; ++i) root->release();
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(Vst3ObjectFixture, RefusedLookupsLeaveNullAndNoReference) {
  FUnknown* root = controller->Unknown();
  tresult result = kResultOk;
  EXPECT_EQ(Query<IComponent>(root, &result), nullptr);
  EXPECT_EQ(result, kNoInterface);
  EXPECT_EQ(Query<IAudioProcessor>(root, &result), nullptr);
  EXPECT_EQ(result, kNoInterface);
  EXPECT_EQ(Query<IBStream>(root, &result), nullptr);
  EXPECT_EQ(result, kNoInterface);

  void* out = reinterpret_cast<void*>(1);
  // A null id is answered like an unknown interface and still clears the pointer, whereas a null
  // result pointer is an invalid argument.
  EXPECT_EQ(root->queryInterface(nullptr, &out), kNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(root->queryInterface(FUnknown::iid, nullptr), kInvalidArgument);
  EXPECT_EQ(controller->RefCount(), 1u);
}

TEST_F(Vst3ObjectFixture, ClassTestAsksBasesOnlyWhenTold) {
  struct Case {
    const char* name;
    bool own;
    bool withBases;
  };
  // The last three names must fail both ways: a class that is no base of this one, a name
  // differing only in case, and an empty name.
  const Case cases[] = {
      {"Controller", true, true},         {"EditControllerEx1", false, true}, {"EditController", false, true},
      {"ComponentBase", false, true},     {"FObject", false, true},           {"CPluginView", false, false},
      {"controller", false, false},       {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(controller->IsTypeOf(c.name, false), c.own) << c.name;
    EXPECT_EQ(controller->IsTypeOf(c.name, true), c.withBases) << c.name;
  }
  EXPECT_FALSE(controller->IsTypeOf(nullptr));
  EXPECT_STREQ(controller->ClassName(), "Controller");
}

TEST(Vst3Object, CountIsSafeAcrossThreads) {
  auto* stream = new MemoryStream;
  constexpr int kRounds = 20000;
  // Each thread pairs its calls and the test keeps its own reference, so the count stays between 1
  // and 4 and the stream cannot be destroyed midway. A lost update would leave a final count other
  // than 1.
  auto churn = [stream] {
    for (int i = 0; i < kRounds; ++i) {
      stream->addRef();
      stream->release();
    }
  };
  std::thread a(churn), b(churn), c(churn);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(stream->RefCount(), 1u);
  EXPECT_EQ(stream->release(), 0u);
}

}  // namespace

}  // namespace vst3_object_test
