/*
 * Sends editor requests to a loaded test effect by opcode number and checks both the answer and
 * what the editor noted. The fixture loads a Vst2TestEffect through Vst2TestHost; a dispatch then
 * travels through the effect's record to its Vst2TestEditor, which writes into the shared log. The
 * last test does without host and effect and calls a plain AEffEditor directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/hosts/Vst2TestEffect.h"
#include "tests/hosts/Vst2TestHost.h"

namespace vst2test {
namespace vst2_editor_test {
namespace {

class Vst2EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record = host.Load([this](audioMasterCallback callback) {
      // The raw pointer is kept because the host hands back just the record, while the tests also
      // need the effect object itself.
      effect = new Vst2TestEffect(callback, log);
      return effect->getAeffect();
    });
    ASSERT_NE(record, nullptr);
    // The cast relies on the effect's constructor having installed a Vst2TestEditor.
    editor = static_cast<Vst2TestEditor*>(effect->getEditor());
  }

  // Declared before host, so destroyed after it: the host's destructor still closes the effect,
  // and that close is noted in this log.
  Vst2EffectLog log;
  Vst2TestHost host;
  Vst2TestEffect* effect = nullptr;
  Vst2TestEditor* editor = nullptr;
  AEffect* record = nullptr;
};

TEST_F(Vst2EditorTest, RectangleIsTheEditorsOwnInTopLeftBottomRightOrder) {
  ERect* rect = nullptr;
  EXPECT_EQ(host.Dispatch(13, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 300);
  EXPECT_EQ(rect->bottom - rect->top, 200);
  // Reading the record as consecutive 16-bit values pins its memory layout, which the named fields
  // above would not reveal if two were swapped.
  const auto* raw = reinterpret_cast<const VstInt16*>(rect);
  EXPECT_EQ(raw[2], 200);  // bottom before right
  EXPECT_EQ(raw[3], 300);
}

TEST_F(Vst2EditorTest, OpenIdleCloseReachTheEditorWithTheHostsWindowId) {
  // An X11 window id travels as an integer in the pointer argument.
  void* window = reinterpret_cast<void*>(uintptr_t{0x3A00007});
  EXPECT_EQ(host.Dispatch(14, 0, 0, window), 1);
  EXPECT_EQ(log.editorWindow, window);
  EXPECT_TRUE(editor->isOpen());
  // Idle and close answer 0 even when they arrive, so the log has to prove that the editor was
  // reached.
  EXPECT_EQ(host.Dispatch(19), 0);
  EXPECT_EQ(log.calls.back(), "editor idle");
  EXPECT_EQ(host.Dispatch(15), 0);
  EXPECT_EQ(log.calls.back(), "editor close");
  EXPECT_FALSE(editor->isOpen());
}

TEST_F(Vst2EditorTest, WithoutAnEditorEditorRequestsAnswerZero) {
  effect->setEditor(nullptr);
  EXPECT_EQ(record->flags & 1, 0);
  // A non-null filler that is not dereferenced; finding null afterwards proves that the request
  // wrote to the pointer.
  auto* garbage = reinterpret_cast<ERect*>(8);
  ERect* rect = garbage;
  EXPECT_EQ(host.Dispatch(13, 0, 0, &rect), 0);
  EXPECT_EQ(rect, nullptr);  // the host never reads a stale pointer
  EXPECT_EQ(host.Dispatch(14, 0, 0, reinterpret_cast<void*>(uintptr_t{5})), 0);
  EXPECT_EQ(host.Dispatch(15), 0);
  EXPECT_EQ(host.Dispatch(19), 0);
  // With an editor, this key would answer 1, as would the knob mode request below.
  EXPECT_EQ(host.Dispatch(59, 'a'), 0);
  EXPECT_EQ(host.Dispatch(60, 'a'), 0);
  EXPECT_EQ(host.Dispatch(61, 0, 2), 0);
  EXPECT_EQ(host.Dispatch(13, 0, 0, nullptr), 0);
}

TEST_F(Vst2EditorTest, RectangleRequestWithoutItsPointerReachesNothing) {
  // Vst2TestEditor::getRect notes itself before anything else, so an unchanged count shows that it
  // was not called.
  std::size_t before = log.calls.size();
  EXPECT_EQ(host.Dispatch(13, 0, 0, nullptr), 0);
  EXPECT_EQ(log.calls.size(), before);
}

// One key request and its outcome: character travels as the index, virtualKey as the value and
// modifiers as the float argument.
struct KeyCase {
  const char* what;
  VstInt32 opcode;
  VstInt32 character;
  VstIntPtr virtualKey;
  float modifiers;
  VstIntPtr expected;
  const char* expectedCall;
  unsigned char expectedVirt;
  unsigned char expectedModifier;
};

TEST_F(Vst2EditorTest, KeyStrokesArriveAsKeyCodes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The expected answer follows the test editor: key down gives 1 for a non-zero character, key up
  // gives 0. A modifier of 9.0 arrives as 9, while NaN, 300 and -1 arrive as 0.
  const KeyCase cases[] = {
      {"character", 59, 'a', 0, 0.0f, 1, "key down", 0, 0},
      {"virtual key with shift", 59, 0, 11, 1.0f, 0, "key down", 11, 1},
      {"shift and control", 59, 'e', 0, 9.0f, 1, "key down", 0, 9},
      {"key up", 60, 'a', 0, 0.0f, 0, "key up", 0, 0},
      {"modifiers not a number", 59, 'c', 4, nan, 1, "key down", 4, 0},
      {"modifiers out of range", 59, 'd', 4, 300.0f, 1, "key down", 4, 0},
      {"negative modifiers", 59, 'd', 4, -1.0f, 1, "key down", 4, 0},
  };
  for (const KeyCase& c : cases) {
    // No row expects these values, so a key left over from the previous row cannot pass for a new
    // one.
    log.lastKey = VstKeyCode{-1, 0xEE, 0xEE};
    EXPECT_EQ(host.Dispatch(c.opcode, c.character, c.virtualKey, nullptr, c.modifiers), c.expected) << c.what;
    EXPECT_EQ(log.calls.back(), c.expectedCall) << c.what;
    EXPECT_EQ(log.lastKey.character, c.character) << c.what;
    EXPECT_EQ(log.lastKey.virt, c.expectedVirt) << c.what;
    EXPECT_EQ(log.lastKey.modifier, c.expectedModifier) << c.what;
  }
}

TEST_F(Vst2EditorTest, KnobModeReachesTheEditor) {
  EXPECT_EQ(host.Dispatch(61, 0, 2), 1);
  EXPECT_EQ(log.calls.back(), "knob mode 2");
}

// The base class refuses keys, knob mode and rectangle, yet nulls the rectangle pointer and tracks
// the window between open and close.
TEST(Vst2BaseEditor, DefaultsAnswerNothingButKeepTheWindow) {
  AEffEditor editor;
  EXPECT_EQ(editor.getEffect(), nullptr);
  auto* garbage = reinterpret_cast<ERect*>(8);
  ERect* rect = garbage;
  EXPECT_FALSE(editor.getRect(&rect));
  EXPECT_EQ(rect, nullptr);
  EXPECT_FALSE(editor.isOpen());
  EXPECT_TRUE(editor.open(reinterpret_cast<void*>(uintptr_t{42})));
  EXPECT_TRUE(editor.isOpen());
  VstKeyCode key{'a', 0, 0};
  EXPECT_FALSE(editor.onKeyDown(key));
  EXPECT_FALSE(editor.onKeyUp(key));
  EXPECT_FALSE(editor.setKnobMode(1));
  editor.close();
  EXPECT_FALSE(editor.isOpen());
}

}  // namespace
}  // namespace vst2_editor_test
}  // namespace vst2test
