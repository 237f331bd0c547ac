# Installs the server's and the lobby's service units and their default settings (run by
# `cmake --install`, and by CPack for the cuevora-server package).
# Installed with the prefix /usr (a package) they go where the system looks
# for them, /etc/cuevora and /lib/systemd/system; under any other prefix they
# stay inside it, so an install into a folder of one's own writes nothing
# outside that folder. The unit names the server and the settings where this
# install puts them.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(etc_dir "/etc/cuevora")
  set(unit_dir "/lib/systemd/system")
else()
  set(etc_dir "${CMAKE_INSTALL_PREFIX}/etc/cuevora")
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
endif()
set(CUEVORA_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/cuevora-server")
set(CUEVORA_CONFIG_FILE "${etc_dir}/server.conf")
set(CUEVORA_LOBBY_PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/cuevora-lobby")
set(CUEVORA_LOBBY_CONFIG_FILE "${etc_dir}/lobby.conf")

# An operator's own settings are kept when installing over them.
foreach(settings server.conf lobby.conf)
  if(EXISTS "$ENV{DESTDIR}${etc_dir}/${settings}")
    message(STATUS "Keeping: $ENV{DESTDIR}${etc_dir}/${settings}")
  else()
    file(INSTALL "${cuevora_packaging_dir}/${settings}" DESTINATION "${etc_dir}"
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

foreach(service cuevora-server cuevora-lobby)
  file(READ "${cuevora_packaging_dir}/${service}.service.in" unit)
  string(CONFIGURE "${unit}" unit @ONLY)
  set(unit_file "$ENV{DESTDIR}${unit_dir}/${service}.service")
  message(STATUS "Installing: ${unit_file}")
  file(WRITE "${unit_file}" "${unit}")
  file(CHMOD "${unit_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
