# Helpers that turn a source folder into a library and a test folder into a
# test executable. Sources are globbed, so adding a file needs no edit here.

set(VELKAN_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets")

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

# velkan_tests(NAME DIR [LIBS...]): one GoogleTest executable of every .cpp in
# DIR, registered with CTest. Nothing is made while DIR has no tests.
function(velkan_tests name dir)
  file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # GoogleTest's own main; a suite needs no entry point of its own.
  target_link_libraries(${name} PRIVATE velkan_test_support GTest::gtest_main GTest::gmock ${ARGN})
  target_compile_definitions(${name} PRIVATE
    VELKAN_SOURCE_ASSETS="${VELKAN_ASSETS_DIR}"
    VELKAN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
