// solmerion-manual: writes the product editor's HTML manual.
//
//   solmerion-manual <output-folder>
//
// Opens the product's editor on the current display (DISPLAY), writes
// <output-folder>/index.html and its pictures into <output-folder>/images/
// and prints the page's path. Nothing is written outside the folder.
#include <cstdio>
#include <string>

#include "tools/manual/ZProductManual.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output-folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!zmanual::WriteProductManual(argv[1], error)) {
    std::fprintf(stderr, "manual: %s\n", error.c_str());
    return 1;
  }
  std::printf("manual: %s/index.html\n", argv[1]);
  return 0;
}
