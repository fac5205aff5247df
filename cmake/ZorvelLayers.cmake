# Helpers that turn each src/ folder into one static library.

# Target name of a layer folder: "framework/objects" -> "zorvel_framework_objects".
function(zorvel_layer_target layer out)
  string(REPLACE "/" "_" _name "${layer}")
  set(${out} "zorvel_${_name}" PARENT_SCOPE)
endfunction()

# Adds the static library of src/<layer>, linked publicly to the library below.
function(zorvel_add_layer layer below)
  zorvel_layer_target(${layer} _target)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp
    ${PROJECT_SOURCE_DIR}/src/${layer}/*.c)
  if(NOT _sources)
    return()
  endif()
  add_library(${_target} STATIC ${_sources})
  target_include_directories(${_target} PUBLIC ${PROJECT_SOURCE_DIR}/src/${layer})
  if(below)
    target_link_libraries(${_target} PUBLIC ${below})
  else()
    # The foundation carries the platform dependencies for everything above it.
    target_include_directories(${_target} PUBLIC ${STB_INCLUDE_DIR})
    target_link_libraries(${_target} PUBLIC
      PkgConfig::SDL2 PkgConfig::LUA PkgConfig::OPENAL PkgConfig::VORBIS
      PkgConfig::GLU PkgConfig::JPEG OpenGL::GL X11::X11 Threads::Threads ${CMAKE_DL_LIBS})
  endif()
endfunction()

# One precompiled header for a family of targets ("tests", "benchmarks"): the
# first target of the family builds it and the others reuse it, so it is
# parsed and written once a build (each is over 100 MB). A family's targets
# are compiled with the same flags.
function(zorvel_share_precompiled_headers family target)
  get_property(_host GLOBAL PROPERTY ZORVEL_PCH_HOST_${family})
  if(_host)
    target_precompile_headers(${target} REUSE_FROM ${_host})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ZORVEL_PCH_HOST_${family} ${target})
  endif()
endfunction()

# Adds a test executable of the given sources. Test code is compiled without
# optimisation: the engine code it calls keeps the build's own. With
# ZORVEL_TEST_UNITY the sources are compiled as one unit, so the templates
# GoogleTest and the engine's headers instantiate (most of a test file's
# machine code) are compiled once for the executable instead of once a file.
# All anonymous namespaces of the unit are one, so two test files of an
# executable do not give one name to two things. The unit includes each file
# by its path below tests/, not by its absolute path (as CMake's own unity
# builds do), so that its compiler-cache key is the same in every checkout.
# GoogleTest and the standard headers come from the tests' shared
# precompiled header.
function(zorvel_add_test_executable exe sources)
  if(ZORVEL_TEST_UNITY)
    set(_content "")
    foreach(_source IN LISTS sources)
      file(RELATIVE_PATH _path ${PROJECT_SOURCE_DIR}/tests ${_source})
      string(APPEND _content "#include \"${_path}\"\n")
    endforeach()
    set(_unit ${CMAKE_CURRENT_BINARY_DIR}/${exe}_unit.cpp)
    file(CONFIGURE OUTPUT ${_unit} CONTENT "${_content}")
    add_executable(${exe} ${_unit} ${sources})
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # GCC takes a file the unit includes for a header, and a header's
    # fixture deriving from a class in an anonymous namespace for a mistake.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${exe} PRIVATE -Wno-subobject-linkage)
    endif()
  else()
    add_executable(${exe} ${sources})
  endif()
  target_compile_options(${exe} PRIVATE -O0)
  zorvel_share_precompiled_headers(tests ${exe}
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem>
    <memory> <string> <vector>)
endfunction()

# Adds one GoogleTest executable for tests/<layer>, labelled with the layer's
# top folder (framework/objects and framework/game are both "framework").
function(zorvel_add_layer_tests layer)
  zorvel_layer_target(${layer} _lib)
  file(GLOB _sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  if(NOT _sources OR NOT TARGET ${_lib})
    return()
  endif()
  string(REPLACE "zorvel_" "" _exe "${_lib}")
  set(_exe "${_exe}_tests")
  string(REGEX REPLACE "/.*" "" _label "${layer}")
  zorvel_add_test_executable(${_exe} "${_sources}")
  target_link_libraries(${_exe} PRIVATE ${_lib} zorvel_test_support GTest::gtest GTest::gmock zorvel_test_main)
  if(ZORVEL_TEST_EACH_ALONE)
    gtest_discover_tests(${_exe}
      WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
      PROPERTIES LABELS ${_label}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60)
  else()
    zorvel_add_test_shards(${_exe} ${_label} "${_sources}")
  endif()
endfunction()

# Registers ctest test name: one process of the GoogleTest executable exe
# with the environment (a list of NAME=value), labelled label; a run in
# which a test skipped itself and none failed reads as skipped.
function(zorvel_add_test_process name exe label environment)
  add_test(NAME ${name} COMMAND ${exe} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES
    LABELS ${label}
    ENVIRONMENT "${environment}"
    SKIP_RETURN_CODE ${ZORVEL_TEST_SKIPPED_CODE})
endfunction()

# Registers a GoogleTest executable as ctest tests named <exe>:<shard>, each
# running one of GoogleTest's shards (every test falls in exactly one), of
# about ZORVEL_TESTS_PER_SHARD tests by the count of test macros in the
# sources. A process for each test costs more than most tests do (a
# sanitizer build spends about half a second starting and ending one). A
# shard in which a test skipped itself (no display) and none failed reads as
# skipped, never as passed (the test main's exit code).
function(zorvel_add_test_shards exe label sources)
  set(_count 0)
  foreach(_source IN LISTS sources)
    file(STRINGS ${_source} _tests REGEX "^ *(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH _tests _n)
    math(EXPR _count "${_count} + ${_n}")
  endforeach()
  math(EXPR _shards "(${_count} + ${ZORVEL_TESTS_PER_SHARD} - 1) / ${ZORVEL_TESTS_PER_SHARD}")
  if(_shards LESS 1)
    set(_shards 1)
  endif()
  math(EXPR _last "${_shards} - 1")
  foreach(_index RANGE ${_last})
    zorvel_add_test_process(${exe}:${_index} ${exe} ${label}
                            "GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_index}")
  endforeach()
endfunction()
