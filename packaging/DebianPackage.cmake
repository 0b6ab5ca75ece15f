# The Debian package tirvon-b: the program directory /opt/tirvon, the desktop
# entries and the icon. Made from a built tree with `cpack -G DEB`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tirvon-b)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TIRVON")
# Debian's synopsis: what the package is, not its name again.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "monitoring station and configurator for TIRVON-B ATM alarm controllers")
# The extended description, in lines short enough for Debian (at most 80 columns
# with the leading space dpkg adds).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The monitoring station vartel drives a GSM modem, turns the SMS reports of\n"
    "the TIRVON-B alarm controllers into events and sends them commands. The\n"
    "configurator config edits the objects, rules, settings, operators and log\n"
    "tables. Both keep their files in the program directory /opt/tirvon, shared\n"
    "by the operators of the group tirvon.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/tirvon)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TIRVON desk software <desk@tirvon.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tirvon.invalid/")

# Libraries the binaries link come from dpkg-shlibdeps when it is installed
# (dpkg-dev); the Qt platform plugins, the GStreamer plugins that play the sounds,
# a font with Cyrillic glyphs and Qt's Russian texts are loaded at run time, so no
# linker sees them.
set(TIRVON_RUNTIME_DEPENDS
    qt6-qpa-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-dejavu-core
    qt6-translations-l10n)
find_program(TIRVON_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TIRVON_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    message(STATUS "dpkg-shlibdeps not found (dpkg-dev): the package lists its libraries by hand")
    list(PREPEND TIRVON_RUNTIME_DEPENDS
        libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libqt6multimedia6
        libqt6printsupport6 libshp2 libstdc++6 libc6)
endif()
list(JOIN TIRVON_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# postinst gives the program directory to the group tirvon. There is no postrm:
# removing or purging takes away only the files the package installed, as dpkg does
# by itself; the operators' files in /opt/tirvon (Vave_vev.ini, the text lists, the
# log tables, the COMn links) stay, and so does the group tirvon that owns them, so
# a reinstall finds the desk as it was. Strict permissions make postinst 0755.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
