// A display object of the graph family that shows a point bound to two
// values owned elsewhere (a crossover's Level marker: a constant and the
// Level value). The graph views that draw it read the values through the
// pointers; the owner keeps both alive as long as the marker.
#pragma once

struct ZGraphMarker {
  void Bind(const double* first, const double* second) {
    First = first;
    Second = second;
  }

  const double* First = nullptr;
  const double* Second = nullptr;
};
