// The splitter: fitting its tracks to the room and their minima, dragging a
// separator, dealing described children into cells, and its sizes through a
// real window state file, a file of huge sizes included.
#include <gtest/gtest.h>

#include <vector>

#include "gui/standard/ZSplitter.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZRecordedWindowsScope.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace splitter_test {
namespace {

using testsupport::Event;
using Track = ZSplitter::Track;

std::vector<Track> Tracks(std::initializer_list<std::pair<double, int32_t>> sizes) {
  std::vector<Track> tracks;
  for (auto [size, minimum] : sizes) {
    Track t;
    t.weight = size;
    t.minimum = minimum;
    tracks.push_back(t);
  }
  return tracks;
}

TEST(ZSplitterFit, TracksFitTheRoomAndTheirMinimaWhenTheOthersCanPay) {
  // 70 pixels for two columns of minimum 50: both raised to 50, scaled to
  // 35, and nobody can pay the deficit.
  std::vector<Track> two = Tracks({{0.0, 50}, {0.0, 50}});
  ZSplitter::FitTracks(two, 70);
  EXPECT_DOUBLE_EQ(two[0].weight, 35.0);
  EXPECT_DOUBLE_EQ(two[1].weight, 35.0);
  // 300 and 100 loaded into 200 pixels keep their proportion.
  std::vector<Track> loaded = Tracks({{300.0, 10}, {100.0, 10}});
  ZSplitter::FitTracks(loaded, 200);
  EXPECT_DOUBLE_EQ(loaded[0].weight, 150.0);
  EXPECT_DOUBLE_EQ(loaded[1].weight, 50.0);
  // A track below its minimum is paid for by one above.
  std::vector<Track> paid = Tracks({{10.0, 40}, {190.0, 10}});
  ZSplitter::FitTracks(paid, 200);
  EXPECT_GE(paid[0].weight, 40.0);
  // The deficit is counted in whole pixels per track.
  EXPECT_NEAR(paid[0].weight + paid[1].weight, 200.0, 1.0);
  // Fixed tracks take their minimum; no stretchable one shares the room.
  std::vector<Track> fixed = Tracks({{0.0, 20}, {0.0, 30}});
  fixed[0].stretchable = false;
  fixed[1].stretchable = false;
  ZSplitter::FitTracks(fixed, 90);
  EXPECT_DOUBLE_EQ(fixed[0].weight, 45.0);
  EXPECT_DOUBLE_EQ(fixed[1].weight, 45.0);
}

class Splitter : public testsupport::ValueControlsFixture {
 protected:
  Splitter() {
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    window->SetStyle(&style);
    window->SetBounds(0, 0, 240, 160);
  }
  ZTexturedStyle style;
};

TEST_F(Splitter, ThreeChildrenInTwoByTwoLeaveTheLastCellEmpty) {
  window->ReadDescription(*testsupport::SheetNode(
      "<window><splitter columns='2' rows='2'><control/><control/><control/></splitter></window>"));
  auto* splitter = dynamic_cast<ZSplitter*>(window->Children().back());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->ControlType, 1);
  ASSERT_EQ(splitter->Columns(), 2);
  ASSERT_EQ(splitter->Rows(), 2);
  EXPECT_EQ(splitter->Cell(0, 0), splitter->Children()[0]);
  EXPECT_EQ(splitter->Cell(1, 0), splitter->Children()[1]);
  EXPECT_EQ(splitter->Cell(0, 1), splitter->Children()[2]);
  EXPECT_EQ(splitter->Cell(1, 1), nullptr);
  EXPECT_DOUBLE_EQ(splitter->ColumnTrack(0).weight, 100.0) << "the cell control's layout ratio";
}

TEST_F(Splitter, ADraggedSeparatorStopsAtTheNeighboursMinimumAndKeepsTheSum) {
  auto* splitter = new ZSplitter(window, ZString("S"));
  splitter->SetGrid(2, 1);
  Place(*splitter, 0, 0, 220, 100);
  window->UpdateVisibleRect();
  splitter->UpdateVisibleRect();
  splitter->EditColumnTrack(1).minimum = 60;
  const double sum = splitter->ColumnTrack(0).weight + splitter->ColumnTrack(1).weight;
  const ZPoint o = splitter->EventPoint(Event(ZControlEvent::kMove, ZPoint{0, 0}));
  const auto band = static_cast<int32_t>(splitter->InnerRect.left + splitter->ColumnTrack(0).weight);
  const ZPoint grab{band + 1 - o.x, 50 - o.y};
  EXPECT_EQ(splitter->GetCursorAt(ZPoint{band + 1, 50}), 12);
  Send(Event(ZControlEvent::kLeftDown, grab, ZControlEvent::kLeftButton));
  EXPECT_EQ(splitter->DraggedColumn, 0);
  Send(Event(ZControlEvent::kMove, ZPoint{grab.x + 500, grab.y}, ZControlEvent::kLeftButton));
  EXPECT_DOUBLE_EQ(splitter->ColumnTrack(1).weight, 60.0);
  EXPECT_DOUBLE_EQ(splitter->ColumnTrack(0).weight + splitter->ColumnTrack(1).weight, sum);
  Send(Event(ZControlEvent::kLeftUp, grab));
  EXPECT_EQ(splitter->DraggedColumn, -1);
}

TEST(ZSplitterState, SizesRoundTripThroughAStateFileAndHugeOnesLoadBounded) {
  testsupport::RecordedWindowsScope windows;
  const auto make = [&windows](double first, double second) {
    auto* window = new ZControl(windows.Root(), ZString("SplitWindow"));
    window->SaveWindowPosition = false;
    window->SaveWindowSize = false;
    auto* splitter = new ZSplitter(window, ZString("Split"));
    splitter->SetGrid(2, 1);
    splitter->SetColumnWeight(0, first);
    splitter->SetColumnWeight(1, second);
    splitter->SetRowWeight(0, 40.0);
    return std::pair{window, splitter};
  };
  {
    auto [window, splitter] = make(130.0, 70.0);
    ASSERT_EQ(window->SaveStateFile(), 0);
    delete window;
  }
  {
    auto [window, splitter] = make(1.0, 1.0);
    window->LoadWindowStateFile();
    EXPECT_DOUBLE_EQ(splitter->ColumnTrack(0).weight, 130.0);
    EXPECT_DOUBLE_EQ(splitter->ColumnTrack(1).weight, 70.0);
    EXPECT_DOUBLE_EQ(splitter->RowTrack(0).weight, 40.0);
    ZDataNode keys(ZString("keys"));
    splitter->SaveState(keys);
    EXPECT_EQ(keys.GetAttributeText(ZHashedName("row0"), ZString()), ZString("40"));
    EXPECT_EQ(keys.GetAttributeText(ZHashedName("columns1"), ZString()), ZString("70"));
    delete window;
  }
  {
    auto [window, splitter] = make(2147483647.0, 2147483647.0);
    ASSERT_EQ(window->SaveStateFile(), 0);
    delete window;
  }
  auto [window, splitter] = make(1.0, 1.0);
  window->LoadWindowStateFile();
  EXPECT_DOUBLE_EQ(splitter->ColumnTrack(0).weight, ZSplitter::kLargestLoadedSize);
  std::vector<Track> columns{splitter->ColumnTrack(0), splitter->ColumnTrack(1)};
  ZSplitter::FitTracks(columns, 200);
  EXPECT_DOUBLE_EQ(columns[0].weight, 100.0);
  EXPECT_DOUBLE_EQ(columns[1].weight, 100.0);
  delete window;
}

}  // namespace
}  // namespace splitter_test
