# Installation (`make install`, PREFIX) and the Debian packages (`make package`, CPack): `bronya`
# with the game, its desktop entry, metainfo, icons and manual page; `bronya-server` with the
# dedicated server, its manual page, systemd unit and environment file. Programs go to games/
# under the prefix, as Debian does for games.
include(GNUInstallDirs)

set(BRONYA_APP_ID org.bronya.Bronya)
# The date of the newest entry in packaging/changelog; manual pages and metainfo carry it too.
set(BRONYA_RELEASE_DATE 2026-12-24)
set(BRONYA_CONTACT "The Bronya developers <developers@bronya.invalid>")
set(pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(pkg_gen ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pkg_gen})

# Manual pages, section 6 (games), written from each program's --help.
set(man_pages "")
foreach(program bronya bronya-server bronya-sim)
  add_custom_command(
    OUTPUT ${pkg_gen}/${program}.6 ${pkg_gen}/${program}.6.gz
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${program}> -DPROGRAM=${program}
            -DTEMPLATE=${pkg_src}/${program}.6.in -DOUT=${pkg_gen}/${program}.6
            -DVERSION=${PROJECT_VERSION} -DDATE=${BRONYA_RELEASE_DATE} -P ${pkg_src}/ManPage.cmake
    DEPENDS ${program} ${pkg_src}/${program}.6.in ${pkg_src}/ManPage.cmake
    COMMENT "Manual page of ${program}")
  list(APPEND man_pages ${pkg_gen}/${program}.6.gz)
endforeach()
add_custom_target(man-pages ALL DEPENDS ${man_pages})
if(TARGET bronya-e2e)
  target_compile_definitions(bronya-e2e PRIVATE BRONYA_MAN_DIR="${pkg_gen}")
  add_dependencies(bronya-e2e man-pages)
endif()

# Icons in the hicolor theme's sizes, drawn by the game itself without a display.
set(BRONYA_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icons "")
foreach(size IN LISTS BRONYA_ICON_SIZES)
  set(icon ${pkg_gen}/icons/${size}/${BRONYA_APP_ID}.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_gen}/icons/${size}
    COMMAND $<TARGET_FILE:bronya> --offscreen --render-icon ${icon} --size ${size} > ${pkg_gen}/icons/${size}.log 2>&1
            || (cat ${pkg_gen}/icons/${size}.log && false)
    DEPENDS bronya
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_target(icons ALL DEPENDS ${icons})

configure_file(${pkg_src}/${BRONYA_APP_ID}.metainfo.xml ${pkg_gen}/${BRONYA_APP_ID}.metainfo.xml @ONLY)

# The copyright file of both packages, in Debian's machine-readable form, from LICENSE.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
if(NOT license_text MATCHES "Copyright \\(c\\) ([0-9]+) ([^\n]+)\n\n(.*)$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) YEAR HOLDER' line followed by the licence text")
endif()
set(copyright_line "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
string(STRIP "${CMAKE_MATCH_3}" license_body)
string(REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REPLACE "\n" "\n " license_body "${license_body}")
file(WRITE ${pkg_gen}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Bronya\n"
  "Upstream-Contact: ${BRONYA_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${copyright_line}\n"
  "License: Expat\n"
  " ${license_body}\n")

add_custom_command(
  OUTPUT ${pkg_gen}/changelog.gz
  COMMAND gzip -9 -n -c ${pkg_src}/changelog > ${pkg_gen}/changelog.gz
  DEPENDS ${pkg_src}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(package-docs ALL DEPENDS ${pkg_gen}/changelog.gz)

# The game.
install(TARGETS bronya RUNTIME DESTINATION games COMPONENT game)
install(TARGETS bronya-sim RUNTIME DESTINATION games COMPONENT game)
install(FILES ${pkg_gen}/bronya.6.gz ${pkg_gen}/bronya-sim.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES ${pkg_src}/${BRONYA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT game)
install(FILES ${pkg_gen}/${BRONYA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT game)

# The server. Its unit names the installed program and environment file by their full paths,
# which are known only when installing (`cmake --install --prefix` and CPack choose the prefix
# then), so those two files are written at install time.
install(TARGETS bronya-server RUNTIME DESTINATION games COMPONENT server)
install(FILES ${pkg_gen}/bronya-server.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT server)
install(CODE "set(BRONYA_PACKAGING_SOURCE \"${pkg_src}\")\nset(BRONYA_PACKAGING_BINARY \"${pkg_gen}\")"
        COMPONENT server)
install(SCRIPT ${pkg_src}/InstallServerUnit.cmake COMPONENT server)

foreach(package bronya bronya-server)
  if(package STREQUAL "bronya")
    set(component game)
  else()
    set(component server)
  endif()
  install(FILES ${pkg_gen}/copyright ${pkg_gen}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
endforeach()

# CPack: one .deb per component.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bronya)
set(CPACK_PACKAGE_VENDOR "The Bronya developers")
set(CPACK_PACKAGE_CONTACT "${BRONYA_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Install into the staging tree through DESTDIR, so that CMAKE_INSTALL_PREFIX reads /usr while
# packaging and the unit names /usr/games/bronya-server, not a path of the build machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE bronya)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME bronya)
# The libraries linked come from dpkg-shlibdeps. Opened at run time, and so named here: the fonts
# (through fontconfig) and EGL (SDL loads it for the GL ES context; Mesa's drivers draw it).
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei, libegl1")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS "bronya-server")
string(CONCAT CPACK_COMPONENT_GAME_DESCRIPTION
  "tank combat game against computer crews, with an online arena\n"
  "Bronya puts the player in command of a garage of Soviet and German tanks:\n"
  "upgrade and research them with coins, experience and gold, then take them\n"
  "into eight kinds of battle, from survival waves and a four-against-four\n"
  "team battle to capture the flag and convoy escort, on a battlefield made\n"
  "anew for every fight. Shells fly as projectiles and are resolved by angle,\n"
  "mantlet and reactive armour; hits break modules, wound crew and shoot off\n"
  "tracks. Every model, texture and sound is generated while the game runs.\n"
  "The game plays with keyboard and mouse or with a touch screen.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME bronya-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${pkg_src}/conffiles)
string(CONCAT CPACK_COMPONENT_SERVER_DESCRIPTION
  "dedicated server of the Bronya online tank arena\n"
  "bronya-server hosts the online arena of the tank game Bronya: players\n"
  "connect over UDP and drive their tanks on one shared map. The package\n"
  "includes a sandboxed systemd service that runs the server as a dynamic\n"
  "user; its address, port and player limit are set in\n"
  "/etc/default/bronya-server.")

include(CPack)

# The package checks: build both packages in a scratch folder and hold them to Debian's tools.
add_test(NAME package.deb
         COMMAND bash ${pkg_src}/check-package.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION}
                 ${BRONYA_RELEASE_DATE})
set_tests_properties(package.deb PROPERTIES TIMEOUT 300 LABELS package)
