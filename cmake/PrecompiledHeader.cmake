# solmerion_precompiled_header(<target> <header>)
#
# <target> compiles <header> once for the test programs, which take it with
# target_precompile_headers(... REUSE_FROM <target>) (solmerion_test): the
# test framework's headers, parsed and their templates instantiated once a
# build, not once a batch (g++ a tenth less of a test batch, clang with the
# sanitizers a sixth with the templates instantiated in the header, which
# CMake asks for).
#
# The header builds through cmake/PrecompiledHeader.sh, which makes the
# compiler cache's keys of the objects that read it the same in every clone
# (a checksum of the header's inputs hashed in its place) whatever the tree
# held before.
function(solmerion_precompiled_header target header)
  target_precompile_headers(${target} PRIVATE ${header})
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
    "${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.sh;${CMAKE_CXX_COMPILER_LAUNCHER};--")
endfunction()

# clang reads the header through the driver's own option, whose path the
# compiler cache makes relative to the checkout (CMake's -Xclang form keeps
# the build folder's absolute path in every key).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)
endif()
