# The dependencies of the Windows build. Debian has no MinGW builds of them, so:
# - toml++, nlohmann-json and CLI11 are header-only and are used from /usr/include (toml++ in
#   its header-only mode: the Linux package links a compiled libtomlplusplus.so);
# - GoogleTest is built from its sources (/usr/src/googletest) with the cross compiler;
# - the MinGW runtime DLLs (libstdc++, libgcc, winpthread) are copied next to the programs, as
#   a Windows installation ships them.
# The host's /usr/include cannot be an include folder of the cross build (its C library headers
# would win over MinGW's), so the three libraries are linked into a folder of their own.
set(VEL_HEADER_ONLY_INCLUDE ${CMAKE_BINARY_DIR}/header-only)
foreach(library toml++/toml.h nlohmann/json.hpp CLI/CLI.hpp)
    get_filename_component(folder ${library} DIRECTORY)
    find_path(VEL_${folder}_INCLUDE ${library} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH REQUIRED)
    file(MAKE_DIRECTORY ${VEL_HEADER_ONLY_INCLUDE})
    file(CREATE_LINK ${VEL_${folder}_INCLUDE}/${folder} ${VEL_HEADER_ONLY_INCLUDE}/${folder}
         SYMBOLIC)
endforeach()
foreach(target tomlplusplus::tomlplusplus nlohmann_json::nlohmann_json CLI11::CLI11)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${VEL_HEADER_ONLY_INCLUDE}
        INTERFACE_INCLUDE_DIRECTORIES ${VEL_HEADER_ONLY_INCLUDE})
endforeach()
set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
    INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)

set(VEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")

# The C++ runtime of the cross compiler.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE VEL_MINGW_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE VEL_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(VEL_MINGW_WINPTHREAD libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib
          PATH_SUFFIXES bin lib REQUIRED)
set(VEL_MINGW_RUNTIME ${VEL_MINGW_LIBSTDCXX} ${VEL_MINGW_LIBGCC} ${VEL_MINGW_WINPTHREAD})
foreach(dll ${VEL_MINGW_RUNTIME})
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "the MinGW runtime DLL ${dll} is missing")
    endif()
    file(COPY ${dll} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()

# Windows programs run through cmake/wine-run.sh: Wine with a prefix inside the build tree, so
# that nothing outside it is touched. Without Wine the programs are built but not run.
if(VEL_WINE AND VEL_WINESERVER)
    set(VEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
else()
    message(STATUS "Wine not found: the Windows programs are built but cannot be run")
endif()

# M_PI and the other <cmath> constants, which glibc declares by default and MinGW on request.
add_compile_definitions(_USE_MATH_DEFINES)
