// Marks the functions that a plug-in module exports to its hosts. The
// project builds with hidden visibility, so these entry points are the only
// symbols a host can find; they are C functions, found by name.
#pragma once

#define ZEXPORT extern "C" __attribute__((visibility("default")))
