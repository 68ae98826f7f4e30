# Install-time part of the server's installation: the systemd unit and the environment file it
# reads, with the paths of this installation. With the prefix /usr (the Debian package) the
# environment file is /etc/default/bronya-server; under any other prefix it stays inside it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(BRONYA_SYSCONF_DIR /etc)
else()
  set(BRONYA_SYSCONF_DIR "${CMAKE_INSTALL_PREFIX}/etc")
endif()
set(BRONYA_GAMES_DIR "${CMAKE_INSTALL_PREFIX}/games")
set(unit_dir "${BRONYA_PACKAGING_BINARY}/unit$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
configure_file("${BRONYA_PACKAGING_SOURCE}/bronya-server.service.in" "${unit_dir}/bronya-server.service" @ONLY)
file(INSTALL "${unit_dir}/bronya-server.service" DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
file(INSTALL "${BRONYA_PACKAGING_SOURCE}/bronya-server.default" DESTINATION "${BRONYA_SYSCONF_DIR}/default"
     RENAME bronya-server)
