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
      PkgConfig::GLU OpenGL::GL Threads::Threads ${CMAKE_DL_LIBS})
  endif()
endfunction()

# GoogleTest and the standard headers nearly every test includes, parsed once
# per test executable instead of once per source file.
function(zorvel_precompile_test_headers target)
  target_precompile_headers(${target} PRIVATE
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
  add_executable(${_exe} ${_sources})
  target_link_libraries(${_exe} PRIVATE ${_lib} zorvel_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  zorvel_precompile_test_headers(${_exe})
  gtest_discover_tests(${_exe}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS ${_label}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
