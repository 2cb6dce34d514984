# SPDX-License-Identifier: GPL-3.0-or-later
# The ext-idle-notify-v1 protocol of wayland-protocols through wayland-scanner:
# the client's or the server's header, and the interface descriptions both
# sides share.
find_package(PkgConfig REQUIRED)
pkg_get_variable(waylandProtocolsFolder wayland-protocols pkgdatadir)
pkg_get_variable(waylandScanner wayland-scanner wayland_scanner)
set(idleNotifyProtocol ${waylandProtocolsFolder}/staging/ext-idle-notify/ext-idle-notify-v1.xml)

# Writes one file of the protocol's code: `kind` is client-header,
# server-header or private-code.
function(tickora_idle_notify_code kind output)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${waylandScanner} ${kind} ${idleNotifyProtocol} ${output}
        DEPENDS ${idleNotifyProtocol}
        VERBATIM)
endfunction()
