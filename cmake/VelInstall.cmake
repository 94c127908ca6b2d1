# Installation (cmake --install) and packages.
#
#   bin/                          velrma (and on Windows the DLLs: VelHost, the module, the
#                                 MinGW runtime; the module's catalogs/ beside it)
#   lib/                          libVelHost.so.0.1.0, libVelHost.so.0 (the SONAME) and the
#                                 link libVelHost.so that programs are built with
#   lib/VelRmaManagerView/        libVelRmaManagerView.so and its catalogs/ (the module finds
#                                 them in "catalogs" beside itself)
#   include/host/...              the platform layer's public headers (not its internal ones:
#                                 VEL_HOST_INTERNAL_HEADERS of cmake/VelLayers.cmake)
#   lib/cmake/VelRmaManagerView/  the CMake package (relocatable)
#   lib/pkgconfig/                VelRmaManagerView.pc (its prefix is where it was installed)
#   share/doc/VelRmaManagerView/  README, docs, examples
#   share/doc/<package>/          the copyright file of each package
#   share/velrma/qt/              the Qt view's icons and their catalog (with VEL_QT)
#
# Three components, which are the three Debian packages:
#   Runtime      libvelhost0      the platform library and the module with its catalogs
#   Development  libvelhost-dev   headers, the unversioned link, CMake package, pkg-config, docs
#   Application  velrma           the reference host and the Qt view's icons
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

install(TARGETS VelHost EXPORT VelRmaManagerViewTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime
                NAMELINK_COMPONENT Development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS velrma EXPORT VelRmaManagerViewTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Application)
# The module's import library (Windows) is not installed: nothing links the module.
install(TARGETS VelRmaManagerView
        RUNTIME DESTINATION ${VEL_MODULE_INSTALL_DIR} COMPONENT Runtime
        LIBRARY DESTINATION ${VEL_MODULE_INSTALL_DIR} COMPONENT Runtime
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ModuleImportLibrary EXCLUDE_FROM_ALL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/module/catalogs/
        DESTINATION ${VEL_MODULE_INSTALL_DIR}/catalogs COMPONENT Runtime
        FILES_MATCHING PATTERN "*.toml")
if(WIN32)
    install(FILES ${VEL_MINGW_RUNTIME} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()

# The platform layer's public headers, with their folders (#include "host/objects/..."): the
# installed layers of cmake/VelLayers.cmake less their internal headers.
foreach(layer ${VEL_INSTALLED_LAYERS})
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${layer}/*.h)
    list(REMOVE_ITEM headers ${VEL_HOST_INTERNAL_HEADERS})
    list(TRANSFORM headers PREPEND ${PROJECT_SOURCE_DIR}/)
    install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${layer}
            COMPONENT Development)
endforeach()

# The Qt view's icon drawings and the catalog that names them, in share/velrma/qt, where an
# installed velrma looks for them (beside its folder).
if(VEL_QT AND EXISTS ${PROJECT_SOURCE_DIR}/host/qt/resources)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/host/qt/resources/
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velrma/qt COMPONENT Application)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        COMPONENT Development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT Development)
# Every package says whose it is, under which terms and what changed, where Debian looks for
# it (share/doc/<package>/copyright and changelog.gz, compressed as Debian does: gzip -9n).
find_program(VEL_GZIP gzip)
if(VEL_GZIP)
    execute_process(COMMAND ${VEL_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/cmake/changelog
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz)
endif()
foreach(package libvelhost0:Runtime libvelhost-dev:Development velrma:Application)
    string(REPLACE ":" ";" package ${package})
    list(GET package 1 component)
    list(GET package 0 package)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    if(VEL_GZIP)
        install(FILES ${CMAKE_BINARY_DIR}/changelog.gz
                DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
    endif()
endforeach()

# The CMake package.
install(EXPORT VelRmaManagerViewTargets NAMESPACE VelRmaManagerView::
        DESTINATION ${VEL_PACKAGE_DIR} COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelRmaManagerViewConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfig.cmake
                              INSTALL_DESTINATION ${VEL_PACKAGE_DIR}
                              PATH_VARS VEL_MODULE_INSTALL_DIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelRmaManagerViewConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfig.cmake
              ${CMAKE_BINARY_DIR}/VelRmaManagerViewConfigVersion.cmake
        DESTINATION ${VEL_PACKAGE_DIR} COMPONENT Development)

# The pkg-config file, written when it is installed: its prefix is the one installed into, so
# that pkg-config prints plain paths (/usr/include, not .../lib/pkgconfig/../../include). Outside
# the system's prefixes, Libs also gives the library folder as the program's run path: a program
# built with it starts without LD_LIBRARY_PATH. For an installation moved since, pkg-config
# --define-prefix finds the prefix from the file's own place (docs/embedding.md).
install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    set(VEL_PKGCONFIG_RPATH \"\")
    if(NOT ${WIN32}0 AND NOT prefix MATCHES \"^/usr(/local)?$\")
        set(VEL_PKGCONFIG_RPATH \" -Wl,-rpath,\\\${libdir}\")
    endif()
    set(PROJECT_VERSION ${PROJECT_VERSION})
    set(CMAKE_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
    set(CMAKE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
    set(VEL_MODULE_INSTALL_DIR ${VEL_MODULE_INSTALL_DIR})
    set(VEL_MODULE_FILE_NAME ${VEL_MODULE_FILE_NAME})
    message(STATUS \"Installing: \$ENV{DESTDIR}\${prefix}/${VEL_PKGCONFIG_DIR}/VelRmaManagerView.pc\")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VelRmaManagerView.pc.in
        \"\$ENV{DESTDIR}\${prefix}/${VEL_PKGCONFIG_DIR}/VelRmaManagerView.pc\" @ONLY)
    " COMPONENT Development)

# Packages: three .deb on Linux (cpack -G DEB), a .zip for Windows.
set(CPACK_PACKAGE_NAME VelRmaManagerView)
set(CPACK_PACKAGE_VENDOR "VelRmaManagerView developers")
set(CPACK_PACKAGE_CONTACT "VelRmaManagerView developers <velrma@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "User-interface module of a rendering-material editor, its platform layer and the velrma host")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_INSTALL_DIRECTORY VelRmaManagerView)
set(CPACK_COMPONENTS_ALL Runtime Development Application)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velrma.example.org/")
    # Binaries are stripped, their debug symbols kept apart: CPack moves them into a
    # <package>-dbgsym .ddeb of each (/usr/lib/debug/.build-id/...), and leaves a debug link.
    set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/VelDebugPackages.cmake)
    # The packages' synopses are their own (CPACK_DEBIAN_<component>_DESCRIPTION), not the
    # project's summary, which the .zip keeps.
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
    # Each package depends on the exact version of the ones it needs (libvelhost-dev and velrma
    # on libvelhost0).
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Runtime)
    set(CPACK_COMPONENT_APPLICATION_DEPENDS Runtime)

    # The shlibs file that tells dpkg-shlibdeps which package gives libVelHost.so.0 (made for
    # the packages that hold a library with a SONAME: libvelhost0).
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
    set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

    set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvelhost0)
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
    set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
        "platform layer of the VelRmaManagerView material editor module
libVelHost, the platform the VelRmaManagerView module runs on: strings and
catalogs, an object modeler, a headless widget toolkit and a rendering-material
model. The package also holds the module itself, which hosts load from disk,
with the catalogs of its panels.")
    # ldconfig runs through dpkg's trigger when the library comes or goes; the maintainer
    # scripts, which CPack would otherwise make to call it, do nothing.
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/debian-runtime)
    foreach(script triggers postinst postrm)
        file(COPY_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/libvelhost0.${script}
             ${CMAKE_BINARY_DIR}/debian-runtime/${script})
        list(APPEND CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
             ${CMAKE_BINARY_DIR}/debian-runtime/${script})
    endforeach()
    set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvelhost-dev)
    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_ARCHITECTURE amd64)
    set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
        "development files of the VelRmaManagerView platform layer
The headers of libVelHost that a host of the VelRmaManagerView module is built
against, the libVelHost.so link, a CMake package, a pkg-config file, and the
documentation with a minimal host as an example.")

    set(CPACK_DEBIAN_APPLICATION_PACKAGE_NAME velrma)
    set(CPACK_DEBIAN_APPLICATION_PACKAGE_SECTION graphics)
    set(CPACK_DEBIAN_APPLICATION_DESCRIPTION
        "reference host of the VelRmaManagerView material editor module
velrma loads the VelRmaManagerView module the way a host does, opens material
editors on scene files, plays scripts, and shows the editors in a Qt desktop
window.")
    if(VEL_QT)
        # Loaded as a plug-in, so not found by dpkg-shlibdeps: Qt's SVG icon engine.
        set(CPACK_DEBIAN_APPLICATION_PACKAGE_DEPENDS "libqt6svg6")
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
