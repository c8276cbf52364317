# Helpers that turn a source folder into a library and a test folder into a
# test executable. Sources are globbed, so adding a file needs no edit here.

set(VELKAN_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")
# The checkout's own paths reach the units that use them through one generated header
# (#include "velkan_build_paths.h"), not through compile definitions on every unit.
set(VELKAN_GENERATED_DIR "${PROJECT_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_paths.h.in" "${VELKAN_GENERATED_DIR}/velkan_build_paths.h" @ONLY)

# Install layout (cmake/Install.cmake): the assets under share/velkan, and
# the path from the programs' folder to them, which the programs use to find
# their assets wherever the prefix is moved.
include(GNUInstallDirs)
set(VELKAN_INSTALL_ASSETS_DIR "${CMAKE_INSTALL_DATADIR}/velkan/assets")
file(RELATIVE_PATH VELKAN_INSTALLED_ASSETS_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/velkan/assets")

# The layer table (cmake/layers.txt): for every row NAME FOLDER USES...,
# VELKAN_LAYER_<NAME>_FOLDER and VELKAN_LAYER_<NAME>_USES, and VELKAN_LAYERS
# lists the names in order.
file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/layers.txt" _velkan_layer_rows)
set(VELKAN_LAYERS "")
foreach(_row IN LISTS _velkan_layer_rows)
  string(REGEX REPLACE "#.*" "" _row "${_row}")
  string(STRIP "${_row}" _row)
  if(_row STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _fields "${_row}")
  list(POP_FRONT _fields _name _folder)
  set(VELKAN_LAYER_${_name}_FOLDER "${_folder}")
  set(VELKAN_LAYER_${_name}_USES "${_fields}")
  list(APPEND VELKAN_LAYERS ${_name})
endforeach()

# Headers nearly every unit includes, precompiled once per kind of target
# (VELKAN_PCH): the libraries, the test suites (with GoogleTest's headers) and
# the benchmarks each reuse one header of their kind, compiled by a target that
# builds nothing else (velkan_pch_KIND). A precompiled header is about 110 MB;
# one per target filled gigabytes of the build folder and cost a compile each.
# A target whose options differ from its kind's donor (GCC then ignores the
# header, -Winvalid-pch says so) still builds, parsing the headers itself.
set(VELKAN_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
  <memory> <optional> <sstream> <string> <string_view> <utility> <vector>
  <nlohmann/json.hpp>)

# velkan_precompile(TARGET KIND [LIBS...]): TARGET reuses the header of KIND,
# whose donor is made on first use, linked to LIBS so that its options are those
# of the targets of its kind.
function(velkan_precompile target kind)
  if(NOT VELKAN_PCH)
    return()
  endif()
  set(donor velkan_pch_${kind})
  if(NOT TARGET ${donor})
    set(src "${VELKAN_GENERATED_DIR}/${donor}.cpp")
    file(WRITE "${src}" "// The unit that compiles the ${kind} targets' precompiled header.\n")
    add_library(${donor} OBJECT "${src}")
    target_link_libraries(${donor} PRIVATE nlohmann_json::nlohmann_json ${ARGN})
    set(headers ${VELKAN_PCH_HEADERS})
    if(kind STREQUAL "test")
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
      target_compile_options(${donor} PRIVATE ${VELKAN_TEST_OPTIMIZE})
    endif()
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# velkan_layer(NAME [LIBS...]): the static library velkan_NAME of every .cpp in
# the layer's folder (subfolders that are layers of their own excluded),
# linked to the libraries of the layers it uses and to LIBS.
function(velkan_layer name)
  if(NOT DEFINED VELKAN_LAYER_${name}_FOLDER)
    message(FATAL_ERROR "velkan_layer(${name}): no such row in cmake/layers.txt")
  endif()
  set(folder "${VELKAN_LAYER_${name}_FOLDER}")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  foreach(other IN LISTS VELKAN_LAYERS)
    set(of "${VELKAN_LAYER_${other}_FOLDER}")
    string(FIND "${of}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${of}/")
    endif()
  endforeach()
  # A platform's own sources: *_web.cpp build only for the browser,
  # *_native.cpp everywhere else.
  if(EMSCRIPTEN)
    list(FILTER srcs EXCLUDE REGEX "_native\\.cpp$")
  else()
    list(FILTER srcs EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(deps "")
  foreach(use IN LISTS VELKAN_LAYER_${name}_USES)
    list(APPEND deps velkan_${use})
  endforeach()
  if(srcs)
    add_library(velkan_${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(velkan_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(velkan_${name} ${scope} "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
  target_link_libraries(velkan_${name} ${scope} ${deps} ${ARGN} nlohmann_json::nlohmann_json)
  if(srcs)
    velkan_precompile(velkan_${name} library Threads::Threads)
  endif()
endfunction()

# velkan_library(NAME DIR [LIBS...]): a static library of every .cpp below DIR,
# or an interface library while DIR has none yet.
function(velkan_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# CTest labels by test folder (below tests/): "integration" for suites that
# start programs, servers or windows, "slow" for the crash, hostile-server and
# bad-input proofs; every other folder is "unit", the fast set
# (ctest -L unit). The layer check is labelled "layers" (tools/).
set(VELKAN_INTEGRATION_TEST_FOLDERS apps server frontend game/network)
set(VELKAN_SLOW_TEST_FOLDERS proof)

function(velkan_test_label dir out)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${dir}")
  set(label unit)
  if(folder IN_LIST VELKAN_INTEGRATION_TEST_FOLDERS)
    set(label integration)
  elseif(folder IN_LIST VELKAN_SLOW_TEST_FOLDERS)
    set(label slow)
  endif()
  set(${out} ${label} PARENT_SCOPE)
endfunction()

# velkan_tests(NAME DIR [LIBS...]): one GoogleTest executable of every .cpp in
# DIR, registered with CTest under the folder's label. Nothing is made while
# DIR has no tests.
function(velkan_tests name dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # GoogleTest's own main; a suite needs no entry point of its own.
  target_link_libraries(${name} PRIVATE velkan_test_support GTest::gtest_main GTest::gmock ${ARGN})
  velkan_precompile(${name} test GTest::gtest GTest::gmock Threads::Threads)
  target_compile_options(${name} PRIVATE ${VELKAN_TEST_OPTIMIZE})
  target_include_directories(${name} PRIVATE "${VELKAN_GENERATED_DIR}")
  # Each test carries its folder's label and its suite's name: ctest -L unit
  # runs the fast set, ctest -L test_engine one suite. The discovery script
  # takes the property list apart three more times before set_tests_properties
  # sees it (CMake 3.25), so the separator between the two labels is escaped
  # for each: with a plain ";" the suite's name arrives as a property name of
  # its own and ctest -L test_engine finds no test.
  velkan_test_label("${dir}" label)
  string(REPEAT "\\" 6 escapes)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS "${label}${escapes}\\;${name}")
endfunction()
