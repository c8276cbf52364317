# The browser build (emcmake cmake, from scripts/web.sh): the libraries come
# from Debian's source packages, built with emcc into VELKAN_WEB_PREFIX by
# scripts/web.sh; the header-only ones are copied there from Debian's -dev
# packages. No threads, no libcurl (HTTP goes through the browser's fetch),
# no OpenSSL, no server, tests or benchmarks.
set(VELKAN_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the libraries built with emcc")
if(NOT VELKAN_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DVELKAN_WEB_PREFIX=<folder of the emcc-built libraries> (scripts/web.sh)")
endif()
list(APPEND CMAKE_PREFIX_PATH "${VELKAN_WEB_PREFIX}")
list(APPEND CMAKE_FIND_ROOT_PATH "${VELKAN_WEB_PREFIX}")

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(SQLiteCpp REQUIRED CONFIG)

# velkan_web_imported(TARGET [LIBRARY]): an imported target whose headers are
# in the prefix's include folder.
function(velkan_web_imported target)
  if(TARGET ${target})
    return()
  endif()
  if(ARGN)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${ARGN}")
  else()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
  endif()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${VELKAN_WEB_PREFIX}/include")
endfunction()
velkan_web_imported(SQLite::SQLite3 "${VELKAN_WEB_PREFIX}/lib/libsqlite3.a")
velkan_web_imported(nlohmann_json::nlohmann_json)
velkan_web_imported(date::date)
velkan_web_imported(CLI11::CLI11)

# One thread: the libraries' own locks compile to nothing.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
