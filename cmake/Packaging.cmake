# The Debian package: `cpack -G DEB` in a build folder, or scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gleaner)
set(CPACK_PACKAGE_VENDOR "Gleaner")
set(CPACK_PACKAGE_CONTACT "Gleaner developers <gleaner@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bulk photo-album downloader (desktop program and gleaner-cli)")
set(CPACK_PACKAGE_DESCRIPTION
    "Lists the photo albums of a user or an address on photo-sharing, social-network and shop sites and downloads every picture of the chosen albums. gleaner is the desktop program, gleaner-cli the same engine from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs carry no debug information, as Debian's own do.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries, the embedded browser's helper process among them, come
# from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
