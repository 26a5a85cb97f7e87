# tm_add_module(target OUTPUT name SOURCES ... [LIBS ...]): a run-time module built into the
# program folder, with FFmpeg inside and only its C exports visible. The program never links it.
pkg_check_modules(TM_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)

# The modules' C interface headers, for the program side.
if(NOT TARGET tm_module_api)
  add_library(tm_module_api INTERFACE)
  target_include_directories(tm_module_api INTERFACE ${CMAKE_CURRENT_LIST_DIR}/../include)
endif()

function(tm_add_module target)
  cmake_parse_arguments(A "" "OUTPUT" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${A_SOURCES})
  target_link_libraries(${target} PRIVATE tm_module_api PkgConfig::TM_FFMPEG ${A_LIBS})
  set_target_properties(${target} PROPERTIES
    AUTOMOC OFF PREFIX "" OUTPUT_NAME ${A_OUTPUT} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${TM_PROGRAM_DIR}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(NOT TM_SANITIZE AND NOT TM_FUZZ AND NOT TM_TSAN)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()
