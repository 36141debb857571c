# solmerion_precompiled_header(<target> <header>)
#
# <target> compiles <header> once for the test programs, which take it with
# target_precompile_headers(... REUSE_FROM <target>) (solmerion_test): the
# test framework's headers, parsed and their templates instantiated once a
# build, not once a batch (with the sanitizers, clang's test objects took
# about an eighth less, the whole build about 5 %).
#
# The header builds through cmake/PrecompiledHeader.sh, which makes the
# compiler cache's keys of the objects that read it the same in every clone
# (a checksum of the header's inputs hashed in its place) whatever the tree
# held before.
function(solmerion_precompiled_header target header)
  target_precompile_headers(${target} PRIVATE ${header})
  # PrecompiledHeader.sh [the build's launcher...] -- compiler arguments...
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.sh ${CMAKE_CXX_COMPILER_LAUNCHER} --)
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# clang reads the header through the driver's own option, whose path the
# compiler cache makes relative to the checkout (CMake's -Xclang form keeps
# the build folder's absolute path in every key).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)
endif()
