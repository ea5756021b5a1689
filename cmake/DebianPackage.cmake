# One Debian package, made by `cpack -G DEB` in a build configured with
# -DHOARD_DEBIAN_PACKAGE=ON: Hoardwin, hoardwell, the VantryDef library with its headers
# and CMake package, the launcher, icon and metainfo, manual pages and completion, under
# /usr. Its dependencies are read off the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoardwell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Hoardwell developers <developers@hoardwell.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hoardwell.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory of game accounts, their characters and items")
# The synopsis above; the long description below it, lines short enough for a terminal.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Hoardwell keeps an inventory of game accounts, the characters in each\n"
    "account and the items each character holds, for people who play online\n"
    "games on many accounts. Hoardwin is the desktop program: three lists,\n"
    "dialogs to create, edit, delete, transfer and search, and a table of\n"
    "every item that sorts and filters. hoardwell reads, searches, exports and\n"
    "imports the same data file from the command line.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries are found among its files, not asked of other packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/library
    ${PROJECT_BINARY_DIR}/platform/core)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The loader's cache is brought up to date by dpkg's trigger, not by scripts of our own
# (which the package then has only so that none calling ldconfig are made for it).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# What Debian asks of every package: its copyright and a changelog, compressed (a native
# package's, as the version has no Debian revision).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${PROJECT_BINARY_DIR}/debian/changelog
    "hoardwell (${PROJECT_VERSION}) stable; urgency=medium\n\n"
    "  * Hoardwell ${PROJECT_VERSION}.\n\n"
    " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${changelog_date}\n")
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/debian/changelog
            > ${PROJECT_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${doc_dir})

include(CPack)
