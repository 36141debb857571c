// The plain edit and the folder box of real path parameters, without a
// window: each control is chosen by the parameter's type, shows the value
// at its layout (a preset load shows at the next one; an unchanged value
// leaves caret, selection and paint alone), and writes what the user
// changed back into the parameter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/files/ZPathParameterBox.h"
#include "gui/files/ZPathParameterControls.h"
#include "gui/files/ZPathParameterEdit.h"
#include "params/ZFileChoiceParameter.h"
#include "system/ZPlatformText.h"
#include "system/ZTickService.h"
#include "tests/params/ZStoreTestSupport.h"

namespace path_parameter_controls_test {

std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

// A layout pass over the control.
void Layout(ZControl& control) { control.UpdateVisibleRect(); }

// Loads the path as a preset does (no notification).
void LoadPreset(ZFileChoiceParameter& p, const char* path) {
  ZDataNode preset(ZString("preset"));
  preset.SetAttribute(ZHashedName("#"), ZVariant("1"));
  preset.SetAttribute(ZHashedName("#IR"), ZVariant(path));
  LoadParameters(preset, p);
}

// The user's edit: the text replaced and the edit's change posted.
void Type(ZEdit& edit, const char* text) {
  edit.SetText(ZString(text));
  ZControlNotice notice{nullptr, &edit, 0};
  edit.Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  // The edit's change, then the panel's that it posts.
  ZGlobalPendingEvents().ExecuteAll();
  ZGlobalPendingEvents().ExecuteAll();
}

class PathParameterControls : public ::testing::Test {
 protected:
  void Init(ZFileChoiceParameter& p, int32_t type, const char* path, uint8_t extraBits = 0) {
    p.Init(nullptr, ZString("Impulse"), ZString("IR"), ZString(), ZString(path), type, nullptr);
    p.SetTypeBits(static_cast<uint8_t>(p.TypeBits() | extraBits));
  }
  ZUserInterfaceGuard ui_;
  ZControl panel_;
};

// Counts the repaints the control asks for.
class CountedEdit : public ZPathParameterEdit {
 public:
  using ZPathParameterEdit::ZPathParameterEdit;
  void Invalidate() override {
    ++invalidations;
    ZPathParameterEdit::Invalidate();
  }
  int32_t invalidations = 0;
};

TEST_F(PathParameterControls, ThePlainEditShowsALoadedValueAtItsNextLayoutAndLeavesAnUnchangedOneAlone) {
  ZFileChoiceParameter p;
  Init(p, ZFileChoiceParameter::kPlainEdit, "/irs/hall.wav");
  ZControl* made = CreatePathParameterControl(panel_, p);
  auto* edit = dynamic_cast<ZPathParameterEdit*>(made);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(U(edit->Name()), "IR");
  EXPECT_EQ(U(edit->Text()), "/irs/hall.wav");
  EXPECT_NE(panel_.MainControl(), edit) << "no main-edit bit";

  LoadPreset(p, "/irs/room.wav");
  EXPECT_EQ(U(edit->Text()), "/irs/hall.wav") << "until the next layout";
  Layout(*edit);
  EXPECT_EQ(U(edit->Text()), "/irs/room.wav");

  Type(*edit, "/typed.wav");
  EXPECT_EQ(U(p.Path()), "/typed.wav") << "the user's text is the path";

  CountedEdit counted(&panel_, ZString("counted"), p);
  counted.SetSelection(1, 4);
  counted.SetCursorPos(4);
  counted.invalidations = 0;
  Layout(counted);
  Layout(counted);
  EXPECT_EQ(counted.Caret(), 4);
  EXPECT_EQ(counted.SelectionAnchor(), 1);
  EXPECT_EQ(counted.SelectionEnd(), 4);
  EXPECT_EQ(counted.invalidations, 0) << "an unchanged value paints nothing";
}

TEST_F(PathParameterControls, TheFolderBoxShowsThePathRelativeToTheBaseAndWritesTheEditedFolderBack) {
  ZFileChoiceParameter p;
  Init(p, ZFileChoiceParameter::kFolderEdit, "/data/Samples/Drums", ZFileChoiceParameter::kMainEditBit);
  p.SetBaseFolder(ZString("/data/Samples"));
  ZControl* made = CreatePathParameterControl(panel_, p);
  auto* box = dynamic_cast<ZPathParameterBox*>(made);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(U(box->Name()), "Impulse") << "the main edit is named after the parameter";
  EXPECT_EQ(panel_.MainControl(), box);
  Layout(*box);
  EXPECT_EQ(U(box->GetText()), "Drums");

  Type(*box->Edit(), "Loops/Break");
  EXPECT_EQ(U(p.Path()), "/data/Samples/Loops/Break");
  LoadPreset(p, "/data/Samples");
  Layout(*box);
  EXPECT_EQ(U(box->GetText()), "") << "the base folder itself";
  LoadPreset(p, "/elsewhere/x");
  Layout(*box);
  EXPECT_EQ(U(box->GetText()), "../../elsewhere/x") << "relative to the base, read back the same";
  Type(*box->Edit(), "../../elsewhere/x");
  EXPECT_EQ(U(p.Path()), "/elsewhere/x");
}

}  // namespace path_parameter_controls_test
