// The context menu of an envelope graph: built for the editor, the graph,
// the pointer position and the points it acts on, run once and destroyed.
// opensOnPoint is false when the menu was opened on a point (the menu then
// offers the point's operations) and true otherwise.
//
// Only its shape is here: until the menu's entries exist, ExecuteMenu
// opens nothing and reports the menu closed without a choice, so a right
// click on an envelope graph changes nothing. User-interface thread.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/ZDrawer.h"

class ZEnvelopeGraph;
class ZGraphEditor;
class ZMenu;

class ZEnvelopeGraphMenu {
 public:
  ZEnvelopeGraphMenu(ZMenu* menu, ZGraphEditor& editor, ZEnvelopeGraph& graph, ZPoint position,
                     std::vector<int32_t> targetPoints, bool opensOnPoint)
      : Menu(menu),
        Editor(editor),
        Graph(graph),
        Position(position),
        TargetPoints(std::move(targetPoints)),
        OpensOnPoint(opensOnPoint) {}
  ZEnvelopeGraphMenu(const ZEnvelopeGraphMenu&) = delete;
  ZEnvelopeGraphMenu& operator=(const ZEnvelopeGraphMenu&) = delete;
  virtual ~ZEnvelopeGraphMenu() = default;

  // True when an entry was chosen.
  virtual bool ExecuteMenu() { return false; }

  ZMenu* Menu;
  ZGraphEditor& Editor;
  ZEnvelopeGraph& Graph;
  ZPoint Position;
  std::vector<int32_t> TargetPoints;
  bool OpensOnPoint;
};
