# tm_add_library(name SOURCES ... [FOLDERS ...] [LIBS ...]): one library per src/ folder (FOLDERS,
# relative to src/, defaults to the calling folder). Its include root holds only links to its own
# folders, so a target reaches "folder/file.h" only through its link list: a lower layer that
# includes a higher one fails with "No such file".
function(tm_add_library name)
  cmake_parse_arguments(A "" "" "FOLDERS;SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT A_FOLDERS)
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${CMAKE_SOURCE_DIR}/src
      OUTPUT_VARIABLE A_FOLDERS)
  endif()
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(folder ${A_FOLDERS})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    # A quoted include is looked up beside the including file first, so "../other/file.h" would
    # reach a folder the link list does not: refuse it.
    file(GLOB_RECURSE own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
      ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(file ${own})
      file(STRINGS ${file} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\.")
      if(climbing)
        message(FATAL_ERROR "${file}: ${climbing}: include \"folder/file.h\" through the link list")
      endif()
    endforeach()
  endforeach()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# tm_add_test(name SOURCES ... [LIBS ...] [QT] [GALLERY]): one test program per tests/ folder.
# QT runs it on Qt's offscreen platform. GALLERY runs its window pictures and text-fit tests a second
# time as under a desktop font one size larger (logical 108 dpi: 8 pt becomes 9 pt), into
# gallery/large-font, and again on a desktop (xcb under Xvfb, 96 and 120 dpi) into gallery/xcb-<dpi>.
# The fuzz build defines the tests too but builds only its fuzzers.
function(tm_add_test name)
  cmake_parse_arguments(A "QT;GALLERY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TM_PROGRAM_DIR="${TM_PROGRAM_DIR}"
    TM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  tm_test_command(command ${name})
  add_test(NAME ${name} COMMAND ${command})
  # A settings store of the test's own: no test reads or writes the user's preferences.
  set(env "TM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp"
          "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-tmp/config/${name}")
  if(A_QT)
    # One 1280 x 1024 screen, as the desktop runs have, rather than the platform's 800 x 800.
    list(APPEND env "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/support/offscreen-desktop.json")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  # The sanitizer builds run the default font only.
  if(A_GALLERY AND NOT TM_TSAN AND NOT TM_SANITIZE)
    add_test(NAME ${name}_large_font COMMAND ${command} --gtest_filter=*Gallery*:*FitsItsText*)
    set_tests_properties(${name}_large_font PROPERTIES TIMEOUT 900 ENVIRONMENT
      "${env};QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=108;TM_GALLERY_DIR=${CMAKE_BINARY_DIR}/gallery/large-font;TM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/large-font")
    # The same pictures and fit checks on a desktop: the xcb platform under Xvfb, its own fonts.
    foreach(dpi 96 120)
      tm_add_desktop_test(${name}_xcb_${dpi} ${name} ${dpi} "*Gallery*:*FitsItsText*")
    endforeach()
  endif()
  tm_test_sanitizer_environment(${name})
endfunction()

# tm_add_desktop_test(test target dpi filter): the target's tests matching filter on a private Xvfb
# of 1280 x 1024 at the given font DPI, pictures in build/gallery/xcb-<dpi>.
function(tm_add_desktop_test test target dpi filter)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp/xcb-${dpi})
  add_test(NAME ${test} COMMAND tm_xvfbrun ${dpi} 1280x1024 $<TARGET_FILE:${target}> --gtest_filter=${filter})
  set_tests_properties(${test} PROPERTIES TIMEOUT 900 ENVIRONMENT
    "TM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp/xcb-${dpi};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-tmp/xcb-${dpi}/config/${target};TM_GALLERY_DIR=${CMAKE_BINARY_DIR}/gallery/xcb-${dpi}")
endfunction()

# The command line of a test program: under ThreadSanitizer through nopidfd (QProcess must take
# its fork() path there), otherwise the program itself.
function(tm_test_command out target)
  if(TM_TSAN)
    set(${out} tm_nopidfd $<TARGET_FILE:${target}> PARENT_SCOPE)
  else()
    set(${out} ${target} PARENT_SCOPE)
  endif()
endfunction()

# ThreadSanitizer's suppressions (reports wholly inside Qt and glib) added to whatever options the
# caller gives.
function(tm_test_sanitizer_environment test)
  if(TM_TSAN)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "TSAN_OPTIONS=string_append: suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
  endif()
endfunction()

# tm_add_fuzzer(name SOURCES ... [LIBS ...] [SEEDS dir]): a libFuzzer target.
# Without TM_FUZZ it links a plain driver and runs over its seed folder as a test,
# so every normal test run feeds the fuzz body its seeds.
function(tm_add_fuzzer name)
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(TM_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzzdriver.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY TM_FUZZERS ${name})
  set_property(GLOBAL APPEND PROPERTY TM_FUZZ_SEEDS "${name}=${A_SEEDS}")
  if(A_SEEDS)
    if(NOT TM_FUZZ)
      add_test(NAME ${name}_seeds COMMAND ${name} ${A_SEEDS})
    endif()
  endif()
endfunction()
