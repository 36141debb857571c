// The path of a file the build put beside the running test program.
//
// The build passes such files as paths relative to the test programs'
// folder, not as absolute paths: an absolute path in a compile definition
// would make every object of the test program differ between two checkouts
// and defeat the compiler cache.
#pragma once

#include <string>

namespace testsupport {

// `relative` joined to the folder of the running executable.
std::string BuiltFile(const char* relative);

}  // namespace testsupport
