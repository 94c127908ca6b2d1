# Installation (cmake --install) and packages.
#
#   bin/                          velrma (and on Windows the DLLs: VelHost, the module, the
#                                 MinGW runtime; the module's catalogs/ beside it)
#   lib/                          libVelHost.so
#   lib/VelRmaManagerView/        libVelRmaManagerView.so and its catalogs/ (the module finds
#                                 them in "catalogs" beside itself)
#   include/host/...              the platform layer's public headers
#   lib/cmake/VelRmaManagerView/  the CMake package (relocatable)
#   lib/pkgconfig/                VelRmaManagerView.pc (relocatable)
#   share/doc/VelRmaManagerView/  README, docs, examples
#   share/velrma/qt/              the Qt view's icons and their catalog (with VEL_QT)
#
# The module is never linked: a host loads it from disk. The CMake package gives the imported
# targets VelRmaManagerView::VelHost (the platform library to link), VelRmaManagerView::velrma
# and VelRmaManagerView::Module (an imported MODULE library: $<TARGET_FILE:...> is the file to
# load), and the variables VelRmaManagerView_MODULE and VelRmaManagerView_CATALOG_DIR.
include(CMakePackageConfigHelpers)

set(VEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VelRmaManagerView)
set(VEL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Consumers of the platform's headers need C++17.
target_compile_features(VelHost PUBLIC cxx_std_17)

# Installed programs and libraries find the platform library relative to themselves.
if(NOT WIN32)
    file(RELATIVE_PATH vel_bin_to_lib ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}
         ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
    file(RELATIVE_PATH vel_module_to_lib ${VEL_MODULE_OUTPUT_DIRECTORY}
         ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
    set_target_properties(velrma PROPERTIES INSTALL_RPATH "$ORIGIN/${vel_bin_to_lib}")
    set_target_properties(VelRmaManagerView PROPERTIES INSTALL_RPATH "$ORIGIN/${vel_module_to_lib}")
endif()

install(TARGETS VelHost velrma EXPORT VelRmaManagerViewTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The module's import library (Windows) is not installed: nothing links the module.
install(TARGETS VelRmaManagerView
        RUNTIME DESTINATION ${VEL_MODULE_INSTALL_DIR}
        LIBRARY DESTINATION ${VEL_MODULE_INSTALL_DIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ModuleImportLibrary EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/module/catalogs/
        DESTINATION ${VEL_MODULE_INSTALL_DIR}/catalogs FILES_MATCHING PATTERN "*.toml")
if(WIN32)
    install(FILES ${VEL_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The platform layer's public headers, with their folders (#include "host/objects/...").
# VelModuleLoaderSystem.h is the loader's own and stays out.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/host
        FILES_MATCHING PATTERN "*.h"
        PATTERN "VelModuleLoaderSystem.h" EXCLUDE
        PATTERN "qt" EXCLUDE)

# The Qt view's icon drawings and the catalog that names them, in share/velrma/qt, where an
# installed velrma looks for them (beside its folder).
if(VEL_QT AND EXISTS ${PROJECT_SOURCE_DIR}/host/qt/resources)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/qt/resources/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velrma/qt)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The CMake package.
install(EXPORT VelRmaManagerViewTargets NAMESPACE VelRmaManagerView::
        DESTINATION ${VEL_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelRmaManagerViewConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfig.cmake
                              INSTALL_DESTINATION ${VEL_PACKAGE_DIR}
                              PATH_VARS VEL_MODULE_INSTALL_DIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelRmaManagerViewConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfig.cmake
              ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfigVersion.cmake
        DESTINATION ${VEL_PACKAGE_DIR})

# The pkg-config file: its prefix is found from its own place (${pcfiledir}).
file(RELATIVE_PATH VEL_PKGCONFIG_TO_PREFIX ${CMAKE_BINARY_DIR}/${VEL_PKGCONFIG_DIR}
     ${CMAKE_BINARY_DIR})
string(REGEX REPLACE "/$" "" VEL_PKGCONFIG_TO_PREFIX "${VEL_PKGCONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/VelRmaManagerView.pc.in
               ${CMAKE_BINARY_DIR}/VelRmaManagerView.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/VelRmaManagerView.pc DESTINATION ${VEL_PKGCONFIG_DIR})

# Packages: a .deb on Linux (cpack -G DEB), a .zip for Windows.
set(CPACK_PACKAGE_NAME VelRmaManagerView)
set(CPACK_PACKAGE_VENDOR "VelRmaManagerView developers")
set(CPACK_PACKAGE_CONTACT "VelRmaManagerView developers <velrma@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "User-interface module of a rendering-material editor, its platform layer and the velrma host")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_INSTALL_DIRECTORY VelRmaManagerView)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_PACKAGE_NAME velrma-manager-view)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION libs)
    if(VEL_QT)
        # Loaded as a plug-in, so not found by dpkg-shlibdeps: Qt's SVG icon engine.
        set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
    endif()
    # dpkg-shlibdeps (dpkg-dev) names the Debian packages of the libraries linked.
    find_program(VEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(VEL_DPKG_SHLIBDEPS)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
            ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
    endif()
endif()
include(CPack)
