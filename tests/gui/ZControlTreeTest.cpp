// The control tree: windows made on the owner window, colorize copied at
// construction, DestroyChildren keeping what it must, the destructor's
// order (instrumented controls, layouts, caption buttons and records),
// SetParent's window pointers, the focus ring and the stable sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/ZCaptionButton.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"
#include "settings/ZSettingsNode.h"

namespace control_tree_test {

namespace {

using Log = std::vector<std::string>;

class Logged : public ZControl {
 public:
  Logged(ZControl* parent, const char* tag, Log& log) : ZControl(parent), tag_(tag), log_(log) {}
  // A derived destructor body runs before ~ZControl, so a control logs its own tag before anything
  // its base destructor does: before its Destroyed notice and before its children go.
  ~Logged() override { log_.push_back("~" + tag_); }
  void CloseWindow() override { log_.push_back("close " + tag_); }

 private:
  std::string tag_;
  Log& log_;
};

// Listens to Destroyed and notes how whole the control still is.
class DestroyedWatch : public ZEventReceiver {
 public:
  explicit DestroyedWatch(Log& log) : log_(log) {}
  void OnDestroyed(ZControlNotice* notice) {
    log_.push_back("destroyed, children " + std::to_string(notice->control->Children().size()));
  }

 private:
  Log& log_;
};

class LoggedLayout final : public ZLayout {
 public:
  LoggedLayout(const char* tag, Log& log) : tag_(tag), log_(log) {}
  ~LoggedLayout() override { log_.push_back("~layout " + tag_); }

 private:
  std::string tag_;
  Log& log_;
};

class LoggedButton final : public ZCaptionButton {
 public:
  LoggedButton(const char* tag, Log& log) : tag_(tag), log_(log) {}
  ~LoggedButton() override { log_.push_back("~button " + tag_); }
  void SetCaptionContent(ZControlContentRef) override {}
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}

 private:
  std::string tag_;
  Log& log_;
};

class LoggedRecord final : public ZPlatformData {
 public:
  explicit LoggedRecord(Log& log) : log_(log) {}
  ~LoggedRecord() override { log_.push_back("~record"); }

 private:
  Log& log_;
};

constexpr int32_t kOwnedTag = ('T' << 24) | ('E' << 16) | ('S' << 8) | 'T';
constexpr int32_t kPlainTag = ('P' << 24) | ('L' << 16) | ('A' << 8) | 'N';

}  // namespace

TEST(ZControlTree, AControlMadeOnTheOwnerWindowIsAWindowAndColorizeIsCopiedOnce) {
  ZControl owner;
  // Must come before the window is made: it is what turns a control constructed on owner into a
  // window with no parent, which owner does not list among its children.
  owner.MarkOwnerWindow();
  EXPECT_EQ(owner.Colorize.Word(), ZControl::kRootColorize);
  ZControl window(&owner);
  EXPECT_TRUE(window.IsWindow());
  EXPECT_EQ(window.Window(), &window);
  EXPECT_EQ(window.Parent(), nullptr);
  EXPECT_TRUE(owner.Children().empty());

  // The defaults of a new control.
  EXPECT_EQ(window.Name(), ZString("IDNotDefined"));
  EXPECT_EQ(window.ControlType, 4);
  EXPECT_EQ(window.CaptionButtonFlags, 0x1f);
  EXPECT_EQ(window.Colorize.Word(), ZControl::kRootColorize);

  // Set before the child is constructed, so the child copies this value; the change made after
  // that must not reach it.
  window.Colorize = ZColor(0xC0102030u);
  ZControl child(&window);
  EXPECT_EQ(child.Window(), &window);
  EXPECT_FALSE(child.IsWindow());
  EXPECT_EQ(child.Colorize.Word(), 0xC0102030u);
  window.Colorize = ZColor(0xFF000000u);
  EXPECT_EQ(child.Colorize.Word(), 0xC0102030u) << "copied at construction only";
}

TEST(ZControlTree, DestroyChildrenFromOneKeepsTheFirstAndTheKeptChildAndReportsTheFocus) {
  struct Case {
    const char* what;
    int focused;  // child index focused, -1 none; 10 a grandchild of child 3
    bool gone;
  };
  const Case cases[] = {
      {"no focus", -1, false},
      {"the kept child focused", 1, false},
      {"a deleted child focused", 2, true},
      {"a control inside a deleted child focused", 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    ZControl window;
    Logged* children[4];
    const char* tags[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) children[i] = new Logged(&window, tags[i], log);
    children[1]->KeptWhenChildrenCleared = true;
    auto* grandchild = new Logged(children[3], "d1", log);
    // -1 leaves the focus empty and 10 picks the grandchild d1; other values index the children,
    // so 2 focuses c.
    window.FocusControl = c.focused < 0 ? nullptr : c.focused == 10 ? grandchild : children[c.focused];

    // Index 1 spares a, and the flag spares b, so c and d go. The result tells only whether the
    // focus was on or inside a deleted child: false for b, true for c and for d1.
    EXPECT_EQ(window.DestroyChildren(1), c.gone);
    // d1 is logged before d, so DestroyChildren empties a child before deleting it. Deleting d
    // directly would log "~d" first, as the destructor test below shows with second and second.1.
    EXPECT_EQ(log, (Log{"~c", "~d1", "~d"}));
    ASSERT_EQ(window.Children().size(), 2u);
    EXPECT_EQ(window.Children()[0], children[0]);
    EXPECT_EQ(window.Children()[1], children[1]);
    EXPECT_EQ(window.FocusControl, nullptr);
  }
}

TEST(ZControlTree, TheDestructorTearsDownInItsOrder) {
  Log log;
  DestroyedWatch watch(log);
  // Passed as a plain pointer, so the window must not delete it. It lives past the log comparison,
  // and "~button plain" in the log would mean the window had destroyed it.
  LoggedButton plain("plain", log);
  bool plainValueAlive = true;
  {
    // Plain, so that nothing of it logs before its own destructor runs.
    auto* window = new ZControl();
    window->Destroyed.AddListener(&watch, &DestroyedWatch::OnDestroyed);
    new Logged(window, "first", log);
    auto* second = new Logged(window, "second", log);
    new Logged(second, "second.1", log);
    new Logged(window, "third", log);
    // On the stack, so the window may close it and clear its owner pointer but must not delete it:
    // "~owned" comes only after the end of the block.
    Logged owned(nullptr, "owned", log);
    window->OwnedWindows.push_back(&owned);
    owned.OwnerOfWindow = window;
    window->AddLayout(std::make_unique<LoggedLayout>("one", log));
    window->AddLayout(std::make_unique<LoggedLayout>("two", log));
    window->AddCaptionButton(std::make_unique<LoggedButton>("handed over", log));
    window->AddCaptionButton(&plain);
    // InsertObject hands the record over to the table, which deletes it. The entry after it is
    // only a number to the table, made from an address, and what it points to is left alone.
    window->PlatformData.InsertObject(kOwnedTag, new LoggedRecord(log));
    window->PlatformData.Insert(kPlainTag, ZPlatformDataTable<16>::kPlain,
                                static_cast<int64_t>(reinterpret_cast<intptr_t>(&plainValueAlive)));
    const ZControlContentRef content = ZControlContentRef::FromString(ZString("Caption"), 24);
    window->CaptionContent = content;
    // One reference is held here and one by the window; deleting the window must bring the count
    // from 2 to 1.
    ASSERT_EQ(content.Count(), 2);
    delete window;
    EXPECT_EQ(content.Count(), 1) << "the caption's reference went";
    EXPECT_EQ(owned.OwnerOfWindow, nullptr);
    log.push_back("end of scope");
  }
  // Destroyed fires while all three children are attached. Then the owned window closes, the
  // layouts go in the order they were added, then the owned caption button, the children with
  // their subtrees, and the owned record last.
  EXPECT_EQ(log, (Log{"destroyed, children 3", "close owned", "~layout one", "~layout two", "~button handed over",
                      "~first", "~second", "~second.1", "~third", "~record", "end of scope", "~owned"}));
  EXPECT_TRUE(plainValueAlive);
}

// Notes, as each child of one window goes, what its Destroyed listener sees
// of the window: the child list (the child itself and the later siblings,
// in order) and the window's hover and focus path routing, cleared before
// any child went.
class SiblingsWatch : public ZEventReceiver {
 public:
  // Both are references: made is still empty when the watch is constructed, and filled as the
  // children are created.
  SiblingsWatch(const std::vector<ZControl*>& made, Log& log) : made_(made), log_(log) {}
  void OnDestroyed(ZControlNotice* notice) {
    const ZControl* parent = notice->control->Parent();
    // The position in made is the child's number; the rest from there on is what the parent should
    // still hold. When child 1 of 3 goes, that is children 1 and 2.
    const auto at = static_cast<size_t>(std::find(made_.begin(), made_.end(), notice->control) - made_.begin());
    const std::vector<ZControl*> rest(made_.begin() + static_cast<std::ptrdiff_t>(at), made_.end());
    const bool whole = parent != nullptr && parent->Children() == rest && parent->Children().front() == rest.front() &&
                       parent->Children().size() == rest.size();
    const bool cleared = parent != nullptr && parent->HoverChild == nullptr && parent->FocusPathChild == nullptr;
    log_.push_back(std::to_string(at) + (whole ? " sees the rest" : " sees another list") +
                   (cleared ? "" : ", routing kept"));
  }

 private:
  const std::vector<ZControl*>& made_;
  Log& log_;
};

TEST(ZControlTree, EachChildGoesFirstChildFirstSeeingItselfAndTheLaterSiblings) {
  // Enough children that the list gives back its skipped front slots
  // several times along the way.
  for (const size_t n : {size_t{1}, size_t{2}, size_t{37}}) {
    SCOPED_TRACE(n);
    Log log;
    Log expected;
    std::vector<ZControl*> made;
    SiblingsWatch watch(made, log);
    auto* window = new ZControl();
    // Each child adds two lines in this order: the tag from the derived destructor, then the
    // notice from the base destructor.
    for (size_t i = 0; i < n; ++i) {
      auto* child = new Logged(window, std::to_string(i).c_str(), log);
      child->Destroyed.AddListener(&watch, &SiblingsWatch::OnDestroyed);
      made.push_back(child);
      expected.push_back("~" + std::to_string(i));
      expected.push_back(std::to_string(i) + " sees the rest");
    }
    // A grandchild goes inside its parent's teardown, after its Destroyed.
    new Logged(made.front(), "0.1", log);
    // Goes after "~0" and "0 sees the rest". With one child the list holds just these two, so the
    // insert position is its end, which is valid.
    expected.insert(expected.begin() + 2, "~0.1");
    // Both point at the last child, which is still alive while the earlier ones go, so null can
    // only mean the window cleared them up front.
    window->HoverChild = made.back();
    window->FocusPathChild = made.back();
    delete window;
    EXPECT_EQ(log, expected);
  }
}

TEST(ZControlTree, SetParentMovesTheSubtreeAndTheFocusRingRunsInPreOrder) {
  ZControl a;
  ZControl b;
  auto* moved = new ZControl(&a);
  auto* inner = new ZControl(moved);
  auto* deepest = new ZControl(inner);
  auto* sibling = new ZControl(moved);
  // The focus sits three levels down in the subtree that moves. SetParent must clear it in the
  // window left behind, or that window would point at a control it no longer contains.
  a.FocusControl = deepest;

  moved->SetParent(&b);
  EXPECT_EQ(a.FocusControl, nullptr);
  EXPECT_TRUE(a.Children().empty());
  ASSERT_EQ(b.Children().size(), 1u);
  for (ZControl* c : {moved, inner, deepest, sibling}) EXPECT_EQ(c->Window(), &b);

  moved->SetParent(nullptr);
  EXPECT_TRUE(moved->IsWindow());
  EXPECT_TRUE(b.Children().empty());
  for (ZControl* c : {moved, inner, deepest, sibling}) EXPECT_EQ(c->Window(), moved);

  moved->SetParent(&a);
  EXPECT_FALSE(moved->IsWindow()) << "a parent again, so no window";
  EXPECT_EQ(moved->Parent(), &a);
  for (ZControl* c : {moved, inner, deepest, sibling}) EXPECT_EQ(c->Window(), &a);
  EXPECT_EQ(a.CountDescendants(), 4);

  // Three levels: a, moved, inner, deepest, sibling, then back to a.
  a.LinkFocusRing();
  const std::vector<ZControl*> order{&a, moved, inner, deepest, sibling};
  // The modulo closes the ring: after sibling at index 4 comes index 0, the window itself. Both
  // directions are checked for each pair.
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(order[i]->NextInFocusRing(), order[(i + 1) % order.size()]) << i;
    EXPECT_EQ(order[(i + 1) % order.size()]->PreviousInFocusRing(), order[i]) << i;
  }
}

TEST(ZControlTree, SortChildrenIsStableOverEqualKeysOnTheStackAndTheHeap) {
  for (const int32_t n : {7, 30000}) {
    SCOPED_TRACE(n);
    ZControl window;
    std::vector<ZControl*> made;
    for (int32_t i = 0; i < n; ++i) {
      auto* c = new ZControl(&window);
      // Gives keys from -2 to 2 with repeats: i = 0, 1, 2 give -2, 2, 1, and i = 5 gives -2 again.
      // The largest product, 29999 * 7919, still fits in 32 bits.
      c->SortKey = static_cast<int8_t>((i * 7919) % 5 - 2);
      made.push_back(c);
    }
    window.SortChildren();
    const auto& sorted = window.Children();
    ASSERT_EQ(sorted.size(), made.size());
    // Ascending keys, and within a key the order they were made in.
    std::unordered_map<const ZControl*, int64_t> position;
    for (size_t i = 0; i < made.size(); ++i) position[made[i]] = static_cast<int64_t>(i);
    for (size_t i = 1; i < sorted.size(); ++i) {
      ASSERT_LE(sorted[i - 1]->SortKey, sorted[i]->SortKey) << i;
      if (sorted[i - 1]->SortKey == sorted[i]->SortKey) {
        ASSERT_LT(position[sorted[i - 1]], position[sorted[i]]) << i;
      }
    }
  }
}

// A control as the preset manager's owner: the state under "state", flags
// as they were, the name cut to 24 characters.
class StateControl : public ZControl {
 public:
  bool SaveState(ZDataNode& node) override {
    saw = {SaveSubControlState, SaveWindowPosition, SaveWindowSize};
    node.SetAttribute(ZHashedName("v"), ZVariant(ZString("saved")));
    return true;
  }
  void LoadState(ZDataNode& node) override {
    saw = {SaveSubControlState, SaveWindowPosition, SaveWindowSize};
    loaded = node.GetAttributeText(ZHashedName("v"), ZString());
    SetCollapsed(true);  // a preset never keeps this
  }
  std::vector<bool> saw;
  ZString loaded;
};

TEST(ZControlTree, PresetsSaveAndLoadTheStateWithoutMovingTheWindow) {
  StateControl control;
  // Starts off, so the true seen in SaveState proves that SavePreset turns it on for the call and
  // then puts it back.
  control.SaveSubControlState = false;
  ZDataNode node;
  EXPECT_TRUE(control.SavePreset(node, 0, nullptr, true, ZString("P")));
  EXPECT_EQ(control.saw, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(control.SaveSubControlState) << "restored";
  ASSERT_NE(node.ProvideSubItem(ZString("state")), nullptr);

  EXPECT_TRUE(control.LoadPreset(node, nullptr));
  // Loading turns the sub-control state on and the position and size flags off for the call; all
  // three have their old values afterwards.
  EXPECT_EQ(control.saw, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(control.loaded, ZString("saved"));
  EXPECT_FALSE(control.Collapsed);
  EXPECT_TRUE(control.SaveWindowPosition);
  EXPECT_TRUE(control.SaveWindowSize);
  EXPECT_FALSE(control.SaveSubControlState);

  ZDataNode preset;
  ZControlContentRef caption;
  // Without a name attribute there is no caption and the result is false. An attribute that is
  // present gives true, even when empty, with a placeholder text.
  EXPECT_FALSE(control.GetPresetCaption(preset, caption, nullptr));
  preset.SetAttribute(ZHashedName("name"), ZVariant(ZString("A name of more than twenty-four characters")));
  EXPECT_TRUE(control.GetPresetCaption(preset, caption, nullptr));
  EXPECT_EQ(caption.GetText(), ZString("A name of more than twen"));
  preset.SetAttribute(ZHashedName("name"), ZVariant(ZString()));
  EXPECT_TRUE(control.GetPresetCaption(preset, caption, nullptr));
  EXPECT_EQ(caption.GetText(), ZString("Unnamed preset"));
  EXPECT_EQ(caption->textFlags, 24);
}

TEST(ZControlTree, APlasticControlMustComputeItsSize) {
  ZControl control;
  try {
    // The base version throws; reaching FAIL means it returned, which a control without its own
    // computation must not do.
    control.ComputePlasticSize(0, 10);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("Service \"compute plastic control size\" is not implemented."));
  }
}

}  // namespace control_tree_test
