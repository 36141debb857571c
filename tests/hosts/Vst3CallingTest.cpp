// Our objects seen as a host sees them: the first pointer of an interface
// is its table, slot k is method k of the published order, and each
// function takes the interface pointer first. The slot numbers below come
// from the published vtable facts, not from our declarations, so a method
// declared out of order calls the wrong function here.
#include <gtest/gtest.h>

#include <cstring>

#include "hosts/vst3/CPluginFactory.h"
#include "hosts/vst3/CPluginView.h"
#include "hosts/vst3/EditController.h"
#include "hosts/vst3/MemoryStream.h"
#include "hosts/vst3/Vst3String.h"

namespace vst3_calling_test {

using namespace vst3;

namespace {

template <class Fn>
Fn Slot(void* face, int k) {
  void** table = *static_cast<void***>(face);
  return reinterpret_cast<Fn>(table[k]);
}

using QueryFn = tresult (*)(void*, const char*, void**);
using CountFn = uint32 (*)(void*);

void* CQuery(void* face, const char* iid, tresult* result = nullptr) {
  void* out = reinterpret_cast<void*>(1);
  const tresult r = Slot<QueryFn>(face, 0)(face, iid, &out);
  if (result != nullptr) *result = r;
  return out;
}
uint32 CAddRef(void* face) { return Slot<CountFn>(face, 1)(face); }
uint32 CRelease(void* face) { return Slot<CountFn>(face, 2)(face); }

int gDestroyed = 0;

class CountedObject : public FObject {
 public:
  ~CountedObject() override { ++gDestroyed; }
};

class NamedClass : public FObject {
 public:
  static FUnknown* Create(void*) { return (new NamedClass)->Unknown(); }
};

}  // namespace

TEST(Vst3Calling, UnknownSlotsCountAndLookUp) {
  gDestroyed = 0;
  auto* object = new CountedObject;
  void* face = object->Unknown();
  EXPECT_EQ(CAddRef(face), 2u);
  EXPECT_EQ(CRelease(face), 1u);

  tresult result = kResultFalse;
  void* same = CQuery(face, FUnknown::iid, &result);
  EXPECT_EQ(result, kResultOk);
  EXPECT_EQ(same, face);
  EXPECT_EQ(object->RefCount(), 2u);

  void* none = CQuery(face, IBStream::iid, &result);
  EXPECT_EQ(result, kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(object->RefCount(), 2u);

  EXPECT_EQ(CRelease(same), 1u);
  EXPECT_EQ(CRelease(face), 0u);
  EXPECT_EQ(gDestroyed, 1);
}

TEST(Vst3Calling, StreamSlotsReadWriteSeekTell) {
  auto* stream = new MemoryStream;
  void* s = CQuery(stream->Unknown(), IBStream::iid);
  ASSERT_NE(s, nullptr);
  using ReadWriteFn = tresult (*)(void*, void*, int32, int32*);
  using SeekFn = tresult (*)(void*, int64, int32, int64*);
  using TellFn = tresult (*)(void*, int64*);

  char text[] = "state bytes";
  int32 written = -1;
  EXPECT_EQ(Slot<ReadWriteFn>(s, 4)(s, text, 11, &written), kResultOk);
  EXPECT_EQ(written, 11);
  int64 pos = -1;
  EXPECT_EQ(Slot<TellFn>(s, 6)(s, &pos), kResultOk);
  EXPECT_EQ(pos, 11);
  EXPECT_EQ(Slot<SeekFn>(s, 5)(s, 6, IBStream::kIBSeekSet, &pos), kResultOk);
  EXPECT_EQ(pos, 6);

  char back[16] = {};
  int32 read = -1;
  EXPECT_EQ(Slot<ReadWriteFn>(s, 3)(s, back, 16, &read), kResultOk);
  EXPECT_EQ(read, 5);
  EXPECT_STREQ(back, "bytes");
  EXPECT_EQ(Slot<ReadWriteFn>(s, 3)(s, back, 16, &read), kResultOk);
  EXPECT_EQ(read, 0);

  // The size interface is a second table on the same object.
  void* sized = CQuery(s, ISizeableStream::iid);
  ASSERT_NE(sized, nullptr);
  EXPECT_NE(sized, s);
  using SizeFn = tresult (*)(void*, int64*);
  int64 size = 0;
  EXPECT_EQ(Slot<SizeFn>(sized, 3)(sized, &size), kResultOk);
  EXPECT_EQ(size, 11);
  EXPECT_EQ(stream->RefCount(), 3u);
  CRelease(sized);
  CRelease(s);
  EXPECT_EQ(CRelease(stream->Unknown()), 0u);
}

TEST(Vst3Calling, EditControllerSlotsPassDoublesAndReferences) {
  auto* controller = new EditController;
  controller->GetParameters().AddParameter(u"Gain", u"dB", 0, 0.5, ParameterInfo::kCanAutomate, 7);
  controller->GetParameters().AddParameter(u"Mode", nullptr, 2, 0.0, 0, 9);
  void* c = CQuery(controller->Unknown(), IEditController::iid);
  ASSERT_NE(c, nullptr);

  using InitFn = tresult (*)(void*, void*);
  using TermFn = tresult (*)(void*);
  using Int32Fn = int32 (*)(void*);
  using InfoFn = tresult (*)(void*, int32, ParameterInfo*);
  using GetNormFn = double (*)(void*, uint32);
  using SetNormFn = tresult (*)(void*, uint32, double);
  using ToPlainFn = double (*)(void*, uint32, double);
  using StringFn = tresult (*)(void*, uint32, double, char16*);

  EXPECT_EQ(Slot<InitFn>(c, 3)(c, nullptr), kResultOk);
  EXPECT_EQ(Slot<Int32Fn>(c, 8)(c), 2);
  ParameterInfo info{};
  EXPECT_EQ(Slot<InfoFn>(c, 9)(c, 1, &info), kResultOk);
  EXPECT_EQ(info.id, 9u);
  EXPECT_EQ(info.stepCount, 2);
  EXPECT_EQ(Slot<SetNormFn>(c, 15)(c, 7, 0.25), kResultOk);
  EXPECT_EQ(Slot<GetNormFn>(c, 14)(c, 7), 0.25);
  EXPECT_EQ(Slot<ToPlainFn>(c, 12)(c, 7, 0.75), 0.75);
  String128 text{};
  EXPECT_EQ(Slot<StringFn>(c, 10)(c, 7, 0.125, text), kResultOk);
  EXPECT_EQ(FromString16(text).ToU16(), u"0.1250");
  EXPECT_EQ(Slot<TermFn>(c, 4)(c), kResultOk);
  EXPECT_EQ(Slot<Int32Fn>(c, 8)(c), 0);
  CRelease(c);
  EXPECT_EQ(CRelease(controller->Unknown()), 0u);
}

TEST(Vst3Calling, FactorySlotsCountAndCreate) {
  PFactoryInfo factoryInfo{};
  CopyString8(factoryInfo.vendor, PFactoryInfo::kNameSize, "Vendor");
  factoryInfo.flags = PFactoryInfo::kUnicode;
  auto* factory = new CPluginFactory(factoryInfo);
  PClassInfo2 info{};
  constexpr Uid cid{0x11111111, 0x22222222, 0x33333333, 0x44444444};
  std::memcpy(info.cid, cid.bytes, 16);
  CopyString8(info.name, PClassInfo2::kNameSize, "Named");
  ASSERT_TRUE(factory->RegisterClass(info, &NamedClass::Create));

  void* f = CQuery(factory->Unknown(), IPluginFactory3::iid);
  ASSERT_NE(f, nullptr);
  using InfoFn = tresult (*)(void*, PFactoryInfo*);
  using CountClassesFn = int32 (*)(void*);
  using CreateFn = tresult (*)(void*, const char*, const char*, void**);
  using WideFn = tresult (*)(void*, int32, PClassInfoW*);

  PFactoryInfo back{};
  EXPECT_EQ(Slot<InfoFn>(f, 3)(f, &back), kResultOk);
  EXPECT_STREQ(back.vendor, "Vendor");
  EXPECT_EQ(Slot<CountClassesFn>(f, 4)(f), 1);
  void* instance = nullptr;
  EXPECT_EQ(Slot<CreateFn>(f, 6)(f, cid, FUnknown::iid, &instance), kResultOk);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(CRelease(instance), 0u);
  PClassInfoW wide{};
  EXPECT_EQ(Slot<WideFn>(f, 8)(f, 0, &wide), kResultOk);
  EXPECT_EQ(FromString16(wide.name, 64).ToU16(), u"Named");
  CRelease(f);
  EXPECT_EQ(CRelease(factory->Unknown()), 0u);
}

TEST(Vst3Calling, ViewSlotsTakeRectanglesByPointer) {
  auto* view = new CPluginView;
  void* v = CQuery(view->Unknown(), IPlugView::iid);
  ASSERT_NE(v, nullptr);
  using RectFn = tresult (*)(void*, ViewRect*);
  using AttachFn = tresult (*)(void*, void*, const char*);
  using NoArgFn = tresult (*)(void*);

  ViewRect size{10, 20, 410, 320};
  EXPECT_EQ(Slot<RectFn>(v, 10)(v, &size), kResultOk);
  ViewRect back{};
  EXPECT_EQ(Slot<RectFn>(v, 9)(v, &back), kResultOk);
  EXPECT_EQ(back.getWidth(), 400);
  EXPECT_EQ(back.getHeight(), 300);
  int parent = 0;
  EXPECT_EQ(Slot<AttachFn>(v, 4)(v, &parent, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(view->GetSystemWindow(), &parent);
  EXPECT_EQ(Slot<NoArgFn>(v, 5)(v), kResultOk);
  EXPECT_FALSE(view->IsAttached());
  CRelease(v);
  EXPECT_EQ(CRelease(view->Unknown()), 0u);
}

}  // namespace vst3_calling_test
