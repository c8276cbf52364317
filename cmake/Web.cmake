# The browser build (emcmake cmake, from scripts/web.sh): the libraries come
# from Debian's source packages, built with emcc into VELKAN_WEB_PREFIX by
# scripts/web.sh; the header-only ones are copied there from Debian's -dev
# packages. No threads, no libcurl (HTTP goes through the browser's fetch),
# no OpenSSL, no server, tests or benchmarks.
set(VELKAN_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the libraries built with emcc")
if(NOT VELKAN_WEB_PREFIX)
  message(FATAL_ERROR "The web build needs -DVELKAN_WEB_PREFIX=<folder of the emcc-built libraries> (scripts/web.sh)")
endif()
list(PREPEND CMAKE_PREFIX_PATH "${VELKAN_WEB_PREFIX}")
list(PREPEND CMAKE_FIND_ROOT_PATH "${VELKAN_WEB_PREFIX}")
# Ours, not the toolchain's own SDL2 package file (which asks for its
# download-on-demand port).
foreach(_package SDL2 SDL2_ttf SDL2_mixer SDL2_image fmt spdlog SQLiteCpp)
  set(${_package}_DIR "${VELKAN_WEB_PREFIX}/lib/cmake/${_package}" CACHE PATH "" FORCE)
endforeach()

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
# SDL2_image reads PNG through its own stb code (built with its stb backend);
# its package file still asks for libpng unless a PNG target exists.
add_library(PNG::PNG INTERFACE IMPORTED GLOBAL)
find_package(SDL2_image REQUIRED CONFIG)
# Static builds name their targets <name>-static; the game links the plain names.
foreach(_sdl SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer SDL2_image::SDL2_image)
  if(NOT TARGET ${_sdl} AND TARGET ${_sdl}-static)
    add_library(${_sdl} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${_sdl} PROPERTIES INTERFACE_LINK_LIBRARIES ${_sdl}-static)
  endif()
endforeach()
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

# One thread: Threads::Threads (made by the libraries' package files when they
# ask for it) adds no -pthread here.
if(NOT TARGET Threads::Threads)
  add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
endif()
set_target_properties(Threads::Threads PROPERTIES INTERFACE_COMPILE_OPTIONS "" INTERFACE_LINK_LIBRARIES "")

# The game throws and catches: the browser's own exception instructions
# (smaller and faster than emulating them in JavaScript).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The toolchain's C++ library has only the experimental coroutine header
# (src/engine/coroutine.h), which its compiler calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A task resumes the task awaiting it by a tail call (symmetric transfer), so
# chains of tasks never grow the stack; the browser's tail calls do that.
# Only those: this compiler's own tail calls of ordinary calls pass a
# by-value struct argument through the caller's frame, which such a call has
# already left (a fighter's command arrived as garbage in a copied fight).
add_compile_options(-mtail-call -fno-optimize-sibling-calls)
add_link_options(-mtail-call)
