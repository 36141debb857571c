// The view base with a host frame: the frame is counted while kept, a
// resize request reaches the frame with this view, and the run loop is
// found through the frame.
#include <gtest/gtest.h>

#include "hosts/vst3/CPluginView.h"

namespace vst3_plug_view_test {

using namespace vst3;

namespace {

// Connects CPluginView to a small host frame and run loop and follows the calls and references
// between them. The run loop accepts registrations without acting on them, and the frame owns one
// loop, which it offers through its own lookup only when built with true. A resize goes from
// RequestResize to the frame's resizeView and back into the view's onSize, while QueryRunLoop
// reaches the loop by way of the frame. Each test holds the first reference to its view and frames
// and must release them.
class TestRunLoop : public FObject, public Linux::IRunLoop {
 public:
  tresult queryInterface(const TUID iid, void** obj) override {
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<Linux::IRunLoop>(iid, this, obj)) return kResultOk;
    return FObject::queryInterface(iid, obj);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
  tresult unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
  tresult registerTimer(Linux::ITimerHandler*, Linux::TimerInterval) override { return kResultOk; }
  tresult unregisterTimer(Linux::ITimerHandler*) override { return kResultOk; }
};

// A frame that resizes as hosts do: it calls onSize in the same call.
class TestFrame : public FObject, public IPlugFrame {
 public:
  explicit TestFrame(bool withRunLoop) : withRunLoop_(withRunLoop) {}
  tresult queryInterface(const TUID iid, void** obj) override {
    // When BeginLookup returns false the lookup is already settled and result holds the answer.
    tresult result = kNoInterface;
    if (!BeginLookup(iid, obj, result)) return result;
    if (AnswerInterface<IPlugFrame>(iid, this, obj)) return kResultOk;
    // The loop is a separate object, so the reference is added to its count and not to the
    // frame's.
    if (withRunLoop_ && IsSameUid(iid, Linux::IRunLoop::iid)) return runLoop->queryInterface(iid, obj);
    return FObject::queryInterface(iid, obj);
  }
  // Both bases declare addRef and release; forwarding to FObject keeps one count whichever base
  // pointer is used.
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult resizeView(IPlugView* view, ViewRect* newSize) override {
    lastView = view;
    ++calls;
    return view->onSize(newSize);
  }
  // Gives up the frame's own reference to the loop. A caller that still holds one keeps the loop
  // alive.
  ~TestFrame() override { runLoop->release(); }

  IPlugView* lastView = nullptr;
  int calls = 0;
  TestRunLoop* runLoop = new TestRunLoop;

 private:
  bool withRunLoop_;
};

}  // namespace

TEST(Vst3PlugView, FrameIsCountedWhileKept) {
  auto* view = new CPluginView;
  auto* frame = new TestFrame(false);
  EXPECT_EQ(view->setFrame(frame), kResultOk);
  EXPECT_EQ(frame->RefCount(), 2u);
  // Setting the same frame again must leave the count at 2, not raise it to 3.
  EXPECT_EQ(view->setFrame(frame), kResultOk);
  EXPECT_EQ(frame->RefCount(), 2u);
  EXPECT_EQ(view->setFrame(nullptr), kResultOk);
  EXPECT_EQ(frame->RefCount(), 1u);
  // A view released with its frame still set lets the frame go.
  view->setFrame(frame);
  view->release();
  EXPECT_EQ(frame->RefCount(), 1u);
  frame->release();
}

TEST(Vst3PlugView, ResizeRequestsGoThroughTheFrame) {
  const ViewRect start{0, 0, 300, 200};
  auto* view = new CPluginView(&start);
  EXPECT_EQ(view->RequestResize(ViewRect{0, 0, 640, 480}), kResultFalse);  // no frame yet
  // Without a frame the request is refused and the view keeps its old size, width 300.
  EXPECT_EQ(view->GetRect().getWidth(), 300);

  auto* frame = new TestFrame(false);
  view->setFrame(frame);
  EXPECT_EQ(view->RequestResize(ViewRect{0, 0, 640, 480}), kResultOk);
  EXPECT_EQ(frame->calls, 1);
  EXPECT_EQ(frame->lastView, static_cast<IPlugView*>(view));
  ViewRect now{};
  // The new size is already in place because the frame called onSize before RequestResize
  // returned.
  EXPECT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.getWidth(), 640);
  EXPECT_EQ(now.getHeight(), 480);
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
  view->release();
  frame->release();
}

TEST(Vst3PlugView, RunLoopComesFromTheFrame) {
  auto* view = new CPluginView;
  EXPECT_EQ(view->QueryRunLoop(), nullptr);
  auto* plain = new TestFrame(false);
  view->setFrame(plain);
  // This frame has no loop to offer, so the view finds none even with a frame set.
  EXPECT_EQ(view->QueryRunLoop(), nullptr);

  auto* frame = new TestFrame(true);
  // Replaces the first frame, whose reference held by the view has to be dropped for its later
  // release to be the last.
  view->setFrame(frame);
  Linux::IRunLoop* loop = view->QueryRunLoop();
  ASSERT_NE(loop, nullptr);
  // One reference belongs to the frame and one came with the returned pointer, which the caller
  // must release.
  EXPECT_EQ(frame->runLoop->RefCount(), 2u);
  loop->release();
  view->release();
  plain->release();
  frame->release();
}

TEST(Vst3PlugView, BaseHandlesNoInputAndAnswersItsNames) {
  auto* view = new CPluginView;
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
  EXPECT_EQ(view->canResize(), kResultFalse);
  EXPECT_TRUE(view->IsTypeOf("CPluginView"));
  EXPECT_TRUE(view->IsTypeOf("FObject"));
  // With the base classes left out, only the view's own name matches.
  EXPECT_FALSE(view->IsTypeOf("FObject", false));
  void* obj = nullptr;
  EXPECT_EQ(view->queryInterface(IPlugFrame::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  view->release();
}

}  // namespace vst3_plug_view_test
