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
