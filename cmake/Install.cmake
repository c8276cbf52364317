# Install rules and the Debian package (cpack -G DEB). Layout under the
# prefix: bin/ the three programs; share/velkan/assets the game's assets
# (found by the programs relative to their own folder); the desktop entry,
# the icon in the hicolor sizes (painted by velkan-icon at build time) and
# manual pages made from each program's --help.

set(_dist "${PROJECT_BINARY_DIR}/dist")

# The icons.
add_executable(velkan-icon "${PROJECT_SOURCE_DIR}/tools/velkan_icon.cpp")
target_link_libraries(velkan-icon PRIVATE velkan_frontend)
set(_icon_pngs "")
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  list(APPEND _icon_pngs "${_dist}/icons/${size}x${size}/apps/velkan.png")
endforeach()
add_custom_command(OUTPUT ${_icon_pngs}
  COMMAND velkan-icon "${_dist}/icons"
  DEPENDS velkan-icon
  COMMENT "Painting the icons")
add_custom_target(velkan-icons ALL DEPENDS ${_icon_pngs})

# The manual pages.
set(_summary_velkan "a one-against-one martial-arts fighting game")
set(_summary_velkan-sim "headless fights between two computer players")
set(_summary_velkan-server "the reference game server")
set(_man_pages "")
foreach(app velkan velkan-sim velkan-server)
  set(page "${_dist}/man/${app}.6")
  add_custom_command(OUTPUT "${page}"
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${app}>" -DNAME=${app} -DSECTION=6
            "-DSUMMARY=${_summary_${app}}" "-DEXTRA=${PROJECT_SOURCE_DIR}/dist/${app}.man"
            "-DOUTPUT=${page}" -P "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
    DEPENDS ${app} "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
    COMMENT "Manual page of ${app}")
  list(APPEND _man_pages "${page}")
endforeach()
add_custom_target(velkan-man-pages ALL DEPENDS ${_man_pages})

install(TARGETS velkan velkan-sim velkan-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${VELKAN_INSTALL_ASSETS_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/dist/velkan.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(DIRECTORY "${_dist}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
install(FILES ${_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME copyright)
install(FILES "${PROJECT_SOURCE_DIR}/README.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# cpack -G DEB: library dependencies found by dpkg-shlibdeps; the font is
# loaded at run time, so it is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkan)
set(CPACK_PACKAGE_VENDOR "The Velkan developers")
set(CPACK_PACKAGE_CONTACT "The Velkan developers <velkan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-against-one martial-arts fighting game")
set(CPACK_PACKAGE_DESCRIPTION "Velkan is a one-against-one martial-arts fighting game against a computer\n opponent: story chapters of levels, a free mode, revives, two currencies, a\n local player database and best-effort sync with a game server (the reference\n server velkan-server is included).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)
