# The layering check: every include of every source under VEL_ROOT that names a folder of a
# layer ("host/...", <host/...> alike) must be one that cmake/VelLayers.cmake allows.
#
#   cmake -DVEL_ROOT=<tree> [-DVEL_LAYERS_FILE=<file>] -P CheckLayers.cmake
#
# It fails, naming each file and line, when
# - a file includes a header of a folder its layer may not use;
# - an internal header of host/ is included outside host/ (tests, bench and fuzz aside), or by an
#   installed header;
# - a folder directly under host/ is in no layer (a new library must say what it uses).
cmake_minimum_required(VERSION 3.25)
if(NOT VEL_ROOT)
    message(FATAL_ERROR "CheckLayers: give -DVEL_ROOT=<source tree>")
endif()
if(NOT VEL_LAYERS_FILE)
    set(VEL_LAYERS_FILE ${VEL_ROOT}/cmake/VelLayers.cmake)
endif()
include(${VEL_LAYERS_FILE})

# The layer of a path relative to the root (the longest layer folder that holds it), or "".
function(layer_of path out)
    set(best "")
    string(LENGTH "" best_length)
    foreach(layer ${VEL_LAYERS})
        string(LENGTH "${layer}" length)
        string(FIND "${path}" "${layer}/" at)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${layer})
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

foreach(layer ${VEL_LAYERS})
    vel_layer_closure(${layer} allowed)
    set(ALLOWED_${layer} ${allowed})
endforeach()

set(problems "")
file(GLOB host_folders LIST_DIRECTORIES true RELATIVE ${VEL_ROOT} ${VEL_ROOT}/host/*)
foreach(folder ${host_folders})
    if(IS_DIRECTORY ${VEL_ROOT}/${folder} AND NOT folder IN_LIST VEL_LAYERS)
        list(APPEND problems "${folder}/ is in no layer of cmake/VelLayers.cmake")
    endif()
endforeach()

set(checked 0)
file(GLOB_RECURSE sources RELATIVE ${VEL_ROOT} ${VEL_ROOT}/*.h ${VEL_ROOT}/*.hpp ${VEL_ROOT}/*.cpp)
foreach(source ${sources})
    if(source MATCHES "^build/|/build/|^\\.")
        continue()
    endif()
    layer_of(${source} layer)
    if(NOT layer)
        continue()
    endif()
    set(installed_header FALSE)
    if(source MATCHES "\\.h$" AND layer IN_LIST VEL_INSTALLED_LAYERS
       AND NOT source IN_LIST VEL_HOST_INTERNAL_HEADERS)
        set(installed_header TRUE)
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${VEL_ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    # Line numbers for the messages: the file's lines up to each include.
    file(STRINGS ${VEL_ROOT}/${source} all_lines)
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included
                             "${line}")
        layer_of(${included} target)
        if(NOT target)
            continue()
        endif()
        set(why "")
        if(NOT target IN_LIST ALLOWED_${layer})
            set(why "${layer} may not use ${target} (it may use: ${ALLOWED_${layer}})")
        elseif(included IN_LIST VEL_HOST_INTERNAL_HEADERS AND installed_header)
            set(why "an installed header may not include an internal header of the platform")
        elseif(included IN_LIST VEL_HOST_INTERNAL_HEADERS
               AND NOT layer IN_LIST VEL_INTERNAL_HEADER_USERS)
            set(why "${included} is internal to the platform (not installed)")
        endif()
        if(why)
            list(FIND all_lines "${line}" index)
            math(EXPR number "${index} + 1")
            list(APPEND problems "${source}:${number}: includes \"${included}\": ${why}")
        endif()
    endforeach()
endforeach()

if(problems)
    list(LENGTH problems count)
    string(REPLACE ";" "\n  " text "${problems}")
    message(FATAL_ERROR "layering: ${count} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "layering: ${checked} files include only what their layers allow")
