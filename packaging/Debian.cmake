# The Debian package of an installation under /usr, made with CPack from a build folder:
#   cpack -G DEB        (in the build folder; gives qdxrel_VERSION_ARCH.deb)
# Dependencies come from dpkg-shlibdeps; the copyright file and the changelog are added and the
# manual pages compressed when the staged tree is packed; the shared library gets its shlibs file and
# the ldconfig trigger. Packages refresh the MIME and desktop databases through the triggers of
# shared-mime-info and desktop-file-utils, so the package has no scripts of its own.
set(QDX_PACKAGE_MAINTAINER "The QDXRel developers <developers@qdxrel.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME qdxrel)
set(CPACK_PACKAGE_VENDOR "The QDXRel developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and printer of QDX business reports")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QDX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary comes first by itself; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "QDXRel views and prints business reports: compressed report archives
(.KLV, possibly protected by a password) and plain report documents (.qdx).
.
The viewer qdxrel shows them page by page with thumbnails, zoom and find,
prints them on any CUPS printer and exports them as PDF, RTF and dot-matrix
printouts. The command-line tool qdx does the same without a display, and
makes the file managers' thumbnails. The print component's library and its
headers let host programs write such reports.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when asked for, so no linked library names them: printing, and Qt's dialogs in Portuguese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library's cache is rebuilt through dpkg's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's own papers, added to the staged tree (a plain installation has no use for them);
# CPack hands the script only the CPACK_ variables.
set(CPACK_QDX_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/packaging/debian")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/DebianStaging.cmake")
include(CPack)
