# solmerion_unity_batches(<out-var> <name> <batch> [BY_FOLDER] [PRELUDE <header>]
#                         SOURCES <sources...>)
#
# Groups source files into batch files of up to <batch> files each, one
# translation unit a batch: much of a file's compile time is parsing the
# standard library's and our own headers and generating the inline code
# they instantiate, which the files of one batch do once. Sets <out-var> to the batch files followed by the files that
# compile alone.
#
# A batch holds files with the same per-file compile options (the batch file
# takes them), and with BY_FOLDER files of one folder only. A file marked
# SKIP_UNITY_BUILD_INCLUSION, or one outside the checkout or in the build
# tree (generated sources), compiles alone. A PRELUDE header (named
# relative to the checkout) opens every batch: headers that must be parsed
# before any file of the batch defines the macros of a system header (Xlib's
# Status, None...).
#
# The batch files name their files relative to the checkout (found through
# its include path), so that the compiler cache finds them again in a clone
# at another path; CMake's own unity files (before 3.32) name absolute
# paths.
function(solmerion_unity_batches out name batch)
  cmake_parse_arguments(ARG "BY_FOLDER" "PRELUDE" "SOURCES" ${ARGN})
  set(alone)
  set(groups)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} NORMALIZE generated)
    if(skip OR generated OR relative MATCHES "^\\.\\./")
      list(APPEND alone ${source})
      continue()
    endif()
    get_source_file_property(options ${source} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    set(folder "")
    if(ARG_BY_FOLDER)
      get_filename_component(folder ${relative} DIRECTORY)
    endif()
    string(MAKE_C_IDENTIFIER "${folder}|${options}" key)
    if(NOT key IN_LIST groups)
      list(APPEND groups ${key})
      set(files_${key})
      set(options_${key} "${options}")
    endif()
    list(APPEND files_${key} ${relative})
  endforeach()
  set(batches)
  set(number 0)
  foreach(key IN LISTS groups)
    # As few batches as <batch> allows, the files shared out evenly among
    # them (49 files in batches of up to 48 make two of 25 and 24, not 48
    # and 1: a batch's own cost is nearly that of a full one).
    list(LENGTH files_${key} count)
    math(EXPR parts "(${count} + ${batch} - 1) / ${batch}")
    math(EXPR each "(${count} + ${parts} - 1) / ${parts}")
    set(position 0)
    if(ARG_PRELUDE)
      foreach(index RANGE ${parts})
        set(content_${key}_${index} "#include \"${ARG_PRELUDE}\"\n")
      endforeach()
    endif()
    foreach(relative IN LISTS files_${key})
      math(EXPR index "${position} / ${each}")
      string(APPEND content_${key}_${index} "#include \"${relative}\"\n")
      math(EXPR position "${position} + 1")
    endforeach()
    math(EXPR last "${parts} - 1")
    foreach(index RANGE ${last})
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_${number}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${content_${key}_${index}}" @ONLY)
      if(options_${key})
        set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS "${options_${key}}")
      endif()
      list(APPEND batches ${file})
      math(EXPR number "${number} + 1")
    endforeach()
  endforeach()
  # Batches left from an earlier configuration with more files go.
  file(GLOB old ${CMAKE_CURRENT_BINARY_DIR}/${name}_batches/batch_*.cpp)
  if(batches)
    list(REMOVE_ITEM old ${batches})
  endif()
  if(old)
    file(REMOVE ${old})
  endif()
  set(${out} ${batches} ${alone} PARENT_SCOPE)
endfunction()
