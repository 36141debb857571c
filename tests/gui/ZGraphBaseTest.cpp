/*
 * Checks the state a new graph starts in, and what deleting a graph does to its view and its
 * attachment. ListView keeps a plain list in which adding and removing show, and CountedAttachment
 * reports its own destruction through a counter of the test's. The graphs are linked to the view
 * first and deleted one by one, with the list and the counter compared in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/ZGraph.h"
#include "params/ZCurveGraph.h"

namespace graph_base_test {
namespace {

class ListView : public ZGraphView {
 public:
  void AddGraph(ZGraph* graph, int32_t) override {
    // The back pointer ties the graph to this list; a graph without it has no view to leave when
    // it is deleted.
    graph->view = this;
    graphs.push_back(graph);
  }
  void RemoveGraph(ZGraph* graph) override {
    ++removals;
    std::erase(graphs, graph);
  }
  std::vector<ZGraph*> graphs;
  int32_t removals = 0;
};

class CountedAttachment : public ZGraphAttachment {
 public:
  explicit CountedAttachment(int32_t& deaths) : deaths_(deaths) {}
  ~CountedAttachment() override { ++deaths_; }

 private:
  int32_t& deaths_;
};

TEST(ZGraphBase, DefaultsSlotsAndFlags) {
  ZGraph graph;
  EXPECT_EQ(graph.layerControl, nullptr);
  EXPECT_TRUE(graph.name.IsEmpty());
  EXPECT_EQ(graph.attachmentKind, 0);
  EXPECT_EQ(graph.flags, 0x73);
  EXPECT_EQ(graph.styleColorIndex, 1);
  // A value marker's base starts as a graph does, at opacity 0.9.
  EXPECT_EQ(ZCurveGraph().flags, 0x73);
  EXPECT_EQ(ZCurveGraph().styleColorIndex, 1);
  EXPECT_FLOAT_EQ(ZCurveGraph().alphaFactor, 0.9f);
  ListView view;
  // Both start at 5 so that the zeros below must have been written by GetMinimalSize.
  int32_t w = 5, h = 5;
  graph.GetMinimalSize(w, h, view);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(graph.GetCursorAt(view, {1, 1}), -1);
  EXPECT_FALSE(graph.PresetCaptionNeedsSettings());

  // Events need both the interactive and the visible bit.
  graph.flags = ZGraph::kInteractive;
  EXPECT_FALSE(graph.TakesEvents());
  graph.flags = ZGraph::kInteractive | ZGraph::kVisible;
  EXPECT_TRUE(graph.TakesEvents());
}

TEST(ZGraphBase, TheDestructorLeavesItsViewAndDeletesAnOwnedAttachment) {
  ListView view;
  {
    ZGraph alone;
    (void)alone;
  }
  EXPECT_EQ(view.removals, 0) << "a graph never added touches no list";

  // Declared before the borrowed attachment, which still raises it when it is destroyed at the end
  // of the test.
  int32_t deaths = 0;
  CountedAttachment borrowed(deaths);
  auto* a = new ZGraph;
  auto* b = new ZGraph;
  auto* c = new ZGraph;
  for (ZGraph* g : {a, b, c}) view.AddGraph(g, 0);
  b->attachmentKind = ZGraph::kOwnedAttachment;
  b->attachment = new CountedAttachment(deaths);
  c->attachment = &borrowed;  // kind 0: not the graph's
  delete b;
  EXPECT_EQ(view.graphs, (std::vector<ZGraph*>{a, c}));
  EXPECT_EQ(deaths, 1);
  delete c;
  // Still 1: only b's attachment was owned, and the borrowed one outlives c.
  EXPECT_EQ(deaths, 1);
  delete a;
  EXPECT_TRUE(view.graphs.empty());
}

}  // namespace
}  // namespace graph_base_test
