# solmerion_plugin_module(<target> NAME <name> SOURCES <plug-in sources...>
#                         [LINKS <libraries...>])
#
# A loadable plug-in module: the plug-in's own sources (which define the
# functions of hosts/ZPluginModule.h) and every entry point of
# hosts/module/, linked with the hosts library and so with everything
# below it. The output is laid out as a VST3 bundle in the current build
# folder,
#   <name>.vst3/Contents/<processor>-linux/<name>.so
# and the same .so serves VST2 hosts. Only the entry points are exported:
# the project compiles with hidden visibility and the static libraries'
# symbols are kept out of the dynamic table.
#
# The target's property SOLMERION_BUNDLE holds the bundle folder.
function(solmerion_plugin_module target)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "solmerion_plugin_module(${target}): NAME is required")
  endif()
  file(GLOB entries CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hosts/module/*.cpp)
  add_library(${target} MODULE ${ARG_SOURCES} ${entries})
  target_link_libraries(${target} PRIVATE hosts ${ARG_LINKS})
  solmerion_warnings(${target})
  set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.vst3)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux
    SOLMERION_BUNDLE ${bundle})
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  # An unresolved symbol would only show when a host loads the module; the
  # sanitizer runtimes resolve theirs at load time, so they go without.
  if(NOT SOLMERION_SANITIZE AND NOT SOLMERION_TSAN)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
