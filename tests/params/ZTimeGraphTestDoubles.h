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
#include "tests/support/ZNullDrawer.h"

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

class ZRecordingDrawer : public ZNullDrawer {
 public:
  struct Call {
    std::string what;  // "dot", "line", "fillBelow", "fillBetween"
    std::vector<ZPointF> points;
    std::vector<ZPointF> second;
    ZColor color;
    int32_t size = 0;  // dot size, line width or base row
    ZColor baseColor;  // fillBelow: the colour at the base row
  };

  ZColor GetColor(int32_t index) override {
    styleIndex = index;
    return style;
  }
  ZRect GetClipRect() const override { return clip; }
  void SetClipRect(ZRect r) override {
    clip = r;
    clips.push_back(r);
  }
  int32_t ScaleX(int32_t pixels) override { return pixels * scale; }
  // A dot is a filled circle of half its size, or its one pixel.
  void FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override {
    modes.push_back(mode);
    calls.push_back({"dot", {{double(centre.x), double(centre.y)}}, {}, color, radius * 2, {}});
  }
  void FillRectangle(ZRect r, ZColor color, ZDrawMode mode) override {
    modes.push_back(mode);
    calls.push_back({"dot", {{double(r.left), double(r.top)}}, {}, color, r.right - r.left + 1, {}});
  }
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    modes.push_back(pen.mode);
    origins.push_back(origin);
    calls.push_back({"line", Points(points), {}, pen.color, pen.width, {}});
  }
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2, ZDrawMode mode,
                            ZPoint origin) override {
    modes.push_back(mode);
    origins.push_back(origin);
    calls.push_back({"fillBelow", Points(points), {}, color1, baseY, color2});
  }
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color, ZDrawMode mode,
                                    ZPoint origin) override {
    modes.push_back(mode);
    origins.push_back(origin);
    calls.push_back({"fillBetween", Points(first), Points(second), color, 0, {}});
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
  // Every drawing call's mode and origin: the graphs blend at (0, 0).
  std::vector<int32_t> modes;
  std::vector<ZPoint> origins;

 private:
  static std::vector<ZPointF> Points(const ZPointFArray& points) {
    return {points.Data(), points.Data() + points.Count()};
  }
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
