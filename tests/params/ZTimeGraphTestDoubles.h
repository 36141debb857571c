// Stand-ins of the GUI that the time-graph data talks to: a time graph
// whose gates the test sets, a graph view that records its graphs, a
// drawer that records what it is told to draw, and a pop-up menu with the
// control that makes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/ZDrawer.h"
#include "gui/ZGraph.h"
#include "gui/ZGraphView.h"
#include "gui/ZPopupMenu.h"
#include "gui/ZTimeGraph.h"

class ZTestTimeGraph : public ZTimeGraph {
 public:
  bool NeedsFeed(const ZTimeGraphSource&) const override { return needsFeed; }
  bool NeedsProcessing(const ZTimeGraphCurve&) const override { return processes; }
  bool IsEnabled() const override { return enabled; }

  bool needsFeed = true;
  bool processes = false;
  bool enabled = true;
};

class ZTestGraphView : public ZGraphView {
 public:
  ZTestGraphView(int32_t left, int32_t top, int32_t right, int32_t bottom) { plot = ZRect{left, top, right, bottom}; }
  ~ZTestGraphView() {
    for (ZGraph* graph : graphs) graph->view = nullptr;
  }
  void AddGraph(ZGraph* graph, int32_t flag) override {
    graph->view = this;
    graphs.push_back(graph);
    flags.push_back(flag);
  }
  void RemoveGraph(ZGraph* graph) override {
    removed.push_back(graph);
    std::erase(graphs, graph);
  }

  std::vector<ZGraph*> graphs;
  std::vector<int32_t> flags;
  std::vector<ZGraph*> removed;
};

class ZRecordingDrawer : public ZDrawer {
 public:
  struct Call {
    std::string what;  // "dot", "line", "fillBelow", "fillBetween"
    std::vector<ZPointD> points;
    std::vector<ZPointD> second;
    ZColor color;
    int32_t size = 0;  // dot size, line width or base row
  };

  ZColor StyleColor(int32_t index) override {
    styleIndex = index;
    return style;
  }
  ZRect GetClip() const override { return clip; }
  void SetClip(const ZRect& r) override {
    clip = r;
    clips.push_back(r);
  }
  int32_t ScaleSize(int32_t pixels) const override { return pixels * scale; }
  void DrawDot(double x, double y, int32_t size, ZColor color) override {
    calls.push_back({"dot", {{x, y}}, {}, color, size});
  }
  void DrawPolyline(const ZPointD* points, int32_t count, ZColor color, int32_t width) override {
    calls.push_back({"line", {points, points + count}, {}, color, width});
  }
  void FillBelowPolyline(const ZPointD* points, int32_t count, int32_t baseY, ZColor color) override {
    calls.push_back({"fillBelow", {points, points + count}, {}, color, baseY});
  }
  void FillBetweenPolylines(const ZPointD* upper, const ZPointD* lower, int32_t count, ZColor color) override {
    calls.push_back({"fillBetween", {upper, upper + count}, {lower, lower + count}, color, 0});
  }

  std::vector<const Call*> CallsOf(const std::string& what) const {
    std::vector<const Call*> found;
    for (const Call& c : calls)
      if (c.what == what) found.push_back(&c);
    return found;
  }

  ZColor style = ZColor(0xFF204060u);
  ZRect clip{-1000, -1000, 1000, 1000};
  int32_t scale = 1;
  int32_t styleIndex = -1;
  std::vector<ZRect> clips;
  std::vector<Call> calls;
};

class ZTestPopupMenu : public ZPopupMenu {
 public:
  struct Entry {
    ZString title;
    ZString description;
    int32_t icon;
    int64_t id;
  };

  explicit ZTestPopupMenu(int* deaths) : deaths_(deaths) {}
  ~ZTestPopupMenu() override { ++*deaths_; }

  void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override {
    entries.push_back({caption, toolTip, icon, id});
  }
  void AddSeparator() override {}
  int64_t RunModal() override { return -1; }
  void AddDescribedItem(const ZString& title, const ZString& description, int32_t icon, int64_t id) override {
    entries.push_back({title, description, icon, id});
  }
  int32_t Count() const override { return static_cast<int32_t>(entries.size()); }
  void Show() override { ++shows; }

  // The user picks an entry: the choice goes through the global pending
  // list, as the window system delivers it.
  void Choose(int64_t id) {
    ZMenuChoice choice{nullptr, this, id};
    OnChoice.ExecuteDeferred(&ZGlobalPendingEvents(), &choice);
  }

  std::vector<Entry> entries;
  int shows = 0;

 private:
  int* deaths_;
};

class ZTestMenuControl : public ZEventReceiver, public ZPopupMenuParent {
 public:
  ZPopupMenu* CreatePopupMenu() override {
    last = new ZTestPopupMenu(&menuDeaths);
    ++menusMade;
    return last;
  }

  ZTestPopupMenu* last = nullptr;
  int menusMade = 0;
  int menuDeaths = 0;
};
