# Installing the game as a desktop game and packing it as a Debian package:
#   cmake --install build --prefix DIR      bin/marrowind, bin/savetool, share/marrowind/data,
#                                           share/applications/marrowind.desktop, the icons
#                                           (SVG and the 256-pixel PNG drawn at build time)
#   cd build && cpack                       marrowind_VERSION_ARCH.deb (prefix /usr)
# The game finds share/marrowind/data relative to its own executable (app/designer_data_dir.h).

install(TARGETS marrowind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET savetool)
  install(TARGETS savetool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowind/data)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marrowind.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marrowind.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/marrowind.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowind)
set(CPACK_PACKAGE_VENDOR "Marrowind Express developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Driving-school game on snowy roads")
set(CPACK_PACKAGE_DESCRIPTION
    "Drive a pickup through career levels in a snowy town and be judged on the traffic rules:\nseat belt, blinkers, lights, stop zones, lanes and speed limits.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Marrowind Express developers <marrowind@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Linked libraries (SDL2, libepoxy, Bullet, stb, the C++ runtime) come from dpkg-shlibdeps;
# what the game opens at run time is named here: the GL and EGL libraries libepoxy loads, Mesa's
# drivers, and the UI font and icon font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-dejavu-core, fonts-font-awesome")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")  # opens the store and privacy pages
include(CPack)
