// The plug-in factory: its records as the host reads them, creation by
// class id with the caller owning the one reference, and the process-wide
// factory pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst3/CPluginFactory.h"
#include "hosts/vst3/EditController.h"
#include "hosts/vst3/Vst3String.h"

namespace vst3_factory_test {

using namespace vst3;

namespace {

// Builds a factory with two registered classes before each test and calls it through the methods a
// host uses. Index 0 creates a real EditController and records the call in two globals, while
// index 1 has a create function that returns null, so createInstance can be driven to success and
// to failure. SetUp resets the globals and holds the factory's first reference. TearDown drops
// that reference unless the test has released the factory itself and set the pointer to null.
constexpr Uid kControllerClass{0x0A0B0C0D, 0x01020304, 0x05060708, 0x090A0B0C};
constexpr Uid kFailingClass{0xFFFFFFFF, 0x00000000, 0xFFFFFFFF, 0x00000001};

// Counts the runs of CreateController. Its address also serves as the context registered for that
// class, so a test can check that the very same pointer comes back.
int gCreated = 0;
void* gSeenContext = nullptr;

FUnknown* CreateController(void* context) {
  ++gCreated;
  gSeenContext = context;
  // The object's first reference goes out with the pointer, so nothing is released here.
  return (new EditController)->Unknown();
}

FUnknown* CreateNothing(void*) { return nullptr; }

PClassInfo2 ClassInfo(const Uid& cid, const char* name) {
  PClassInfo2 info;
  // Fields not set below stay zero, among them vendor, which a test later expects to read as
  // empty.
  std::memset(&info, 0, sizeof info);
  std::memcpy(info.cid, cid.bytes, 16);
  info.cardinality = PClassInfo::kManyInstances;
  CopyString8(info.category, PClassInfo2::kCategorySize, kVstAudioEffectClass);
  CopyString8(info.name, PClassInfo2::kNameSize, name);
  CopyString8(info.subCategories, PClassInfo2::kSubCategoriesSize, "Fx");
  CopyString8(info.version, PClassInfo2::kVersionSize, "1.5");
  CopyString8(info.sdkVersion, PClassInfo2::kVersionSize, "VST 3.6.5");
  return info;
}

class Vst3FactoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gCreated = 0;
    gSeenContext = nullptr;
    PFactoryInfo info;
    std::memset(&info, 0, sizeof info);
    CopyString8(info.vendor, PFactoryInfo::kNameSize, "Dravenko");
    CopyString8(info.url, PFactoryInfo::kURLSize, "https://example.org/product");
    CopyString8(info.email, PFactoryInfo::kEmailSize, "contact@example.org");
    info.flags = PFactoryInfo::kUnicode;
    factory = new CPluginFactory(info);
    // The last argument is the context handed back to CreateController. A failed assertion here
    // skips the test body, but TearDown still runs.
    ASSERT_TRUE(factory->RegisterClass(ClassInfo(kControllerClass, "Contr\xC3\xB4le"), &CreateController, &gCreated));
    ASSERT_TRUE(factory->RegisterClass(ClassInfo(kFailingClass, "Failing"), &CreateNothing));
  }
  void TearDown() override {
    // Null means the test gave up the last reference itself, and a second release would touch a
    // destroyed object.
    if (factory != nullptr) factory->release();
  }
  CPluginFactory* factory = nullptr;
};

TEST_F(Vst3FactoryFixture, RecordsReadBackByIndex) {
  PFactoryInfo info{};
  EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Dravenko");
  EXPECT_STREQ(info.email, "contact@example.org");
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(factory->countClasses(), 2);

  PClassInfo plain{};
  EXPECT_EQ(factory->getClassInfo(0, &plain), kResultOk);
  EXPECT_TRUE(IsSameUid(plain.cid, kControllerClass));
  // Compared with the literal rather than kManyInstances, so the number a host reads is pinned as
  // well as the name.
  EXPECT_EQ(plain.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(plain.category, "Audio Module Class");
  // The 8-bit record returns the two UTF-8 bytes C3 B4 as registered; only the wide record below
  // turns them into the single unit U+00F4.
  EXPECT_STREQ(plain.name, "Contr\xC3\xB4le");

  PClassInfo2 second{};
  EXPECT_EQ(factory->getClassInfo2(0, &second), kResultOk);
  EXPECT_STREQ(second.subCategories, "Fx");
  EXPECT_STREQ(second.version, "1.5");
  EXPECT_STREQ(second.sdkVersion, "VST 3.6.5");

  PClassInfoW wide{};
  EXPECT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(IsSameUid(wide.cid, kControllerClass));
  EXPECT_STREQ(wide.category, "Audio Module Class");
  EXPECT_STREQ(wide.subCategories, "Fx");
  EXPECT_EQ(FromString16(wide.name, 64).ToU16(), u"Contr\u00f4le");  // the 8-bit name is UTF-8
  EXPECT_EQ(FromString16(wide.version, 64).ToU16(), u"1.5");
  EXPECT_EQ(FromString16(wide.sdkVersion, 64).ToU16(), u"VST 3.6.5");
  // The class was registered without a vendor, and the factory's own "Dravenko" is not filled in
  // for it.
  EXPECT_EQ(wide.vendor[0], 0);

  // Two classes make 0 and 1 the valid indexes, so -1 and 2 are the nearest wrong ones on either
  // side.
  for (int32 bad : {-1, 2}) {
    EXPECT_EQ(factory->getClassInfo(bad, &plain), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(bad, &second), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(bad, &wide), kInvalidArgument);
  }
}

TEST_F(Vst3FactoryFixture, UnterminatedEightBitFieldsStayInsideTheirRecords) {
  PClassInfo2 full = ClassInfo(Uid{1, 2, 3, 4}, "");
  // Overwrites the final byte too, leaving no terminator. The copy has to stop after 63 characters
  // and end the string itself, or a reader would run on into the next field.
  std::memset(full.name, 'n', sizeof full.name);
  std::memset(full.vendor, 'v', sizeof full.vendor);
  ASSERT_TRUE(factory->RegisterClass(full, &CreateController));
  PClassInfo plain{};
  // SetUp took indexes 0 and 1, so the class added here is at 2.
  EXPECT_EQ(factory->getClassInfo(2, &plain), kResultOk);
  EXPECT_EQ(std::string(plain.name), std::string(63, 'n'));
  PClassInfoW wide{};
  EXPECT_EQ(factory->getClassInfoUnicode(2, &wide), kResultOk);
  EXPECT_EQ(FromString16(wide.vendor, 64).ToU16(), std::u16string(63, u'v'));
}

TEST_F(Vst3FactoryFixture, CreateInstanceHandsOverOneReference) {
  void* obj = nullptr;
  EXPECT_EQ(factory->createInstance(kControllerClass, IEditController::iid, &obj), kResultOk);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(gCreated, 1);
  EXPECT_EQ(gSeenContext, &gCreated);
  // The cast from void* is right only because IEditController::iid was the interface asked for.
  auto* controller = static_cast<IEditController*>(obj);
  // An answer of 2 proves the count was exactly 1 on return; a creation reference left behind
  // would give 3.
  EXPECT_EQ(controller->addRef(), 2u);
  EXPECT_EQ(controller->release(), 1u);
  EXPECT_EQ(controller->release(), 0u);
}

TEST_F(Vst3FactoryFixture, FailedCreationsLeaveNullAndNoInstance) {
  struct Case {
    const char* what;
    const Uid cid;
    const Uid iid;
    tresult result;
    int created;
  };
  // A refused interface still counts one creation, because the controller is built before the
  // lookup on it fails. The unknown class never reaches a create function, and CreateNothing does
  // not touch the counter.
  const Case cases[] = {
      {"unknown class", Uid{9, 9, 9, 9}, FUnknown::iid, kNoInterface, 0},
      {"refused interface", kControllerClass, IPluginFactory::iid, kNoInterface, 1},
      {"create gives null", kFailingClass, FUnknown::iid, kInternalError, 0},
  };
  for (const Case& c : cases) {
    gCreated = 0;
    // Starts as a non-null value, so a null afterwards shows that the failing call wrote it.
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), c.result) << c.what;
    EXPECT_EQ(obj, nullptr) << c.what;
    EXPECT_EQ(gCreated, c.created) << c.what;
  }
  EXPECT_EQ(factory->createInstance(kControllerClass, FUnknown::iid, nullptr), kInvalidArgument);
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(nullptr, FUnknown::iid, &obj), kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(Vst3FactoryFixture, AClassIdIsRegisteredOnce) {
  EXPECT_FALSE(factory->RegisterClass(ClassInfo(kControllerClass, "Twice"), &CreateController));
  // A class without a create function is refused too, and neither attempt changes the count of 2.
  EXPECT_FALSE(factory->RegisterClass(ClassInfo(Uid{5, 5, 5, 5}, "No function"), nullptr));
  EXPECT_EQ(factory->countClasses(), 2);
}

TEST_F(Vst3FactoryFixture, AnswersEveryFactoryVersion) {
  for (const Uid* iid : {&IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid, &FUnknown::iid}) {
    void* obj = nullptr;
    EXPECT_EQ(factory->queryInterface(*iid, &obj), kResultOk);
    static_cast<FUnknown*>(obj)->release();
  }
  // Each successful lookup added one reference and the loop gave it back, so only the fixture's is
  // left.
  EXPECT_EQ(factory->RefCount(), 1u);
}

TEST_F(Vst3FactoryFixture, HostContextIsCountedWhileKept) {
  auto* context = new EditController;
  EXPECT_EQ(factory->setHostContext(context->Unknown()), kResultOk);
  EXPECT_EQ(context->RefCount(), 2u);
  EXPECT_EQ(factory->GetHostContext(), context->Unknown());
  EXPECT_EQ(factory->setHostContext(nullptr), kResultOk);
  EXPECT_EQ(context->RefCount(), 1u);
  EXPECT_EQ(factory->setHostContext(context->Unknown()), kResultOk);
  // Destroying the factory must give up the context it still keeps, taking the count from 2 to 1.
  factory->release();
  factory = nullptr;
  EXPECT_EQ(context->RefCount(), 1u);
  context->release();
}

// Hosts may hand the context from several threads at once: each context
// given is counted once and released once.
TEST_F(Vst3FactoryFixture, HostContextSwapsFromManyThreadsReleaseEachContextOnce) {
  constexpr int kThreads = 8;
  std::vector<EditController*> contexts;
  for (int i = 0; i < kThreads; ++i) contexts.push_back(new EditController);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The thread number shifts the start, so threads at the same step hand over different
      // contexts: thread 3 at step 6 gives (3 + 6) % 8 = 1.
      for (int i = 0; i < 2000; ++i) factory->setHostContext(contexts[static_cast<size_t>((t + i) % kThreads)]->Unknown());
    });
  for (std::thread& t : threads) t.join();
  // Drops whichever context was set last. After that a missed release would show as a count above
  // 1.
  EXPECT_EQ(factory->setHostContext(nullptr), kResultOk);
  for (EditController* context : contexts) {
    EXPECT_EQ(context->RefCount(), 1u);
    context->release();
  }
}

TEST_F(Vst3FactoryFixture, CurrentFactoryIsClearedWhenItGoes) {
  // Setting the current factory takes no reference: the count goes 1, 2, 1, 0 below, and only the
  // step to 0 clears the pointer.
  CPluginFactory::SetCurrent(factory);
  EXPECT_EQ(CPluginFactory::Current(), factory);
  factory->addRef();
  factory->release();
  EXPECT_EQ(CPluginFactory::Current(), factory);
  factory->release();
  factory = nullptr;
  EXPECT_EQ(CPluginFactory::Current(), nullptr);
}

}  // namespace

}  // namespace vst3_factory_test
