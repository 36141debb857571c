// Stands in for the plug-in library in the module tests: loaded with
// dlopen from a temporary folder, its one symbol is an address inside it.
extern "C" __attribute__((visibility("default"))) int SolmerionModuleTestMarker() { return 7; }
