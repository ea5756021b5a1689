# `cmake --install` puts VantryDef, the platform library it needs, their headers and a
# package configuration under the prefix, so that another program can write
#   find_package(VantryDef REQUIRED)
#   target_link_libraries(app PRIVATE VantryDef::VantryDef)
# and #include <VantryDef.h>.
include(CMakePackageConfigHelpers)

set(VANTRYDEF_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VantryDef)

install(TARGETS PlatformCore VantryDef
    EXPORT VantryDefTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/VantryDef)

install(EXPORT VantryDefTargets
    NAMESPACE VantryDef::
    DESTINATION ${VANTRYDEF_CMAKE_DIR})

configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/VantryDefConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VantryDefConfig.cmake
    INSTALL_DESTINATION ${VANTRYDEF_CMAKE_DIR})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/VantryDefConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/VantryDefConfig.cmake
    ${PROJECT_BINARY_DIR}/VantryDefConfigVersion.cmake
    DESTINATION ${VANTRYDEF_CMAKE_DIR})
