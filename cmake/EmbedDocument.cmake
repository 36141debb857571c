# solmerion_embed_document(<variable> XML <document.xml> FUNCTION <name>)
#
# Converts a settings document written as XML into its ZBX form, deflates
# it and writes a C++ source defining `ZEmbeddedDocument <name>()` (declared
# in product/ZEmbeddedDocument.h) that returns the bytes. The source's path
# goes into <variable>; it is remade when the XML or the tool changes.
function(solmerion_embed_document variable)
  cmake_parse_arguments(ARG "" "XML;FUNCTION" "" ${ARGN})
  if(NOT ARG_XML OR NOT ARG_FUNCTION)
    message(FATAL_ERROR "solmerion_embed_document: XML and FUNCTION are required")
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${ARG_FUNCTION}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND zbx_embed ${ARG_XML} ${output} ${ARG_FUNCTION}
    DEPENDS zbx_embed ${ARG_XML}
    COMMENT "Embedding ${ARG_XML}"
    VERBATIM)
  set(${variable} ${output} PARENT_SCOPE)
endfunction()

# solmerion_embed_style_library(<variable> SHEET <zstyle.xml>)
#
# Draws the built-in style's pictures, packs them with the style sheet into
# a style library, wraps that as the resource "zstyle" (stored uncompressed)
# of a resource library and writes it as a C++ source defining
# `ZBuiltInResourceLibrary()`; a second source holds the style's built-in
# icon and cursor tables (both declared in gui/styles/ZBuiltInStyle.h). The
# two sources' paths go into <variable>; they are remade when the sheet or
# the tool changes.
function(solmerion_embed_style_library variable)
  cmake_parse_arguments(ARG "" "SHEET" "" ${ARGN})
  if(NOT ARG_SHEET)
    message(FATAL_ERROR "solmerion_embed_style_library: SHEET is required")
  endif()
  set(library ${CMAKE_CURRENT_BINARY_DIR}/ZBuiltInStyleLibrary.cpp)
  set(tables ${CMAKE_CURRENT_BINARY_DIR}/ZBuiltInStyleTables.cpp)
  add_custom_command(OUTPUT ${library}
    COMMAND zstyle_gen library ${ARG_SHEET} ${library}
    DEPENDS zstyle_gen ${ARG_SHEET}
    COMMENT "Packing the built-in style library"
    VERBATIM)
  add_custom_command(OUTPUT ${tables}
    COMMAND zstyle_gen tables ${tables}
    DEPENDS zstyle_gen
    COMMENT "Drawing the built-in icons and cursors"
    VERBATIM)
  # Large constant arrays only: each compiles on its own.
  set_source_files_properties(${library} ${tables} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  set(${variable} ${library} ${tables} PARENT_SCOPE)
endfunction()
