// The framework's one resource library: the product's built-in library,
// attached without copying when the first module sets up the framework, or
// else the module resource file beside the plug-in library, loaded by the
// module's initialisation; emptied when the last module goes.
//
// The library is registered with the framework state while this library
// loads (system/ZResourceStore.h) and unregistered when it is destroyed at
// unload. Loading and emptying run under the module registry's lock; once
// a module exists the library is only read (see settings/
// ZResourceLibrary.h for what readers may do at once).
#pragma once

class ZResourceLibrary;

ZResourceLibrary& ZFrameworkResources();
