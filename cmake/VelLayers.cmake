# The layers of the tree and what each may include: the one place where the layering is written.
# docs/architecture.md draws the same graph.
#
# VEL_LAYER_USES_<folder> names the folders whose headers the sources of <folder> include
# directly; a folder may also use whatever those use (the closure). A file belongs to the longest
# folder of VEL_LAYERS that holds it ("host" holds host/HostExport.h only). Folders of no layer
# (tests/, bench/, fuzz/) may include anything, internal headers too.
#
# Two consumers: the host/ libraries link one another by it (vel_host_layer below), and the
# repository check tests/repo/CheckLayers.cmake fails on every include it does not allow.
set(VEL_LAYERS
    host
    host/system
    host/objects
    host/dialog
    host/model
    host/interfaces
    host/editor
    host/preview
    host/qt
    host/preview
    module
    parameters
    shader
    mapping
    app
    examples/embed)

set(VEL_LAYER_USES_host "")
set(VEL_LAYER_USES_host/system host)
set(VEL_LAYER_USES_host/objects host/system)
set(VEL_LAYER_USES_host/dialog host/objects)
# The model knows no widget: its history steps are said by whoever acts (host/editor makes each
# toolkit action one).
set(VEL_LAYER_USES_host/model host/objects)
set(VEL_LAYER_USES_host/interfaces host/model host/dialog)
set(VEL_LAYER_USES_host/editor host/interfaces)
# The preview: the binding reads the model (and the catalogs); its renderer and pane are Qt's.
set(VEL_LAYER_USES_host/preview host/model)
# Views above the platform: the Qt view observes widget trees and calls the user-input API.
set(VEL_LAYER_USES_host/qt host/editor)
# The preview reads a shader's surface from the model and its catalogs (and draws it with Qt
# Quick 3D): it knows no widget tree.
set(VEL_LAYER_USES_host/preview host/model)
# The module: four folders of one library, which use the platform's public headers only.
set(VEL_LAYER_USES_module host/interfaces parameters shader mapping)
set(VEL_LAYER_USES_parameters host/interfaces module)
set(VEL_LAYER_USES_shader host/interfaces module parameters)
set(VEL_LAYER_USES_mapping host/interfaces module)
# The reference host on top: every host/ folder, never the module's sources (it loads the module
# from disk).
set(VEL_LAYER_USES_app host/editor host/qt host/preview)
# The minimal host is built against an installed copy: public headers only.
set(VEL_LAYER_USES_examples/embed host/editor)

# Folders whose headers are installed (include/host/...), less the internal headers below.
set(VEL_INSTALLED_LAYERS host host/system host/objects host/dialog host/model host/interfaces
                         host/editor)
# Headers that are the platform's own business: used inside host/ (and by tests), never
# installed, never included by an installed header, the module or a host.
set(VEL_HOST_INTERNAL_HEADERS
    host/system/VelFlatMap.h
    host/objects/VelAllocationFaults.h
    host/objects/VelModuleLoaderSystem.h
    host/objects/VelObjectMemory.h
    host/dialog/VelDlgProperties.h
    host/dialog/VelDlgValue.h)
# Folders that may include internal headers (besides folders of no layer).
set(VEL_INTERNAL_HEADER_USERS host/system host/objects host/dialog host/model host/interfaces
                              host/editor)

# The folders <layer> may include, itself and the closure of its uses, in <out>.
function(vel_layer_closure layer out)
    set(reached ${layer})
    set(pending ${VEL_LAYER_USES_${layer}})
    while(pending)
        list(POP_FRONT pending next)
        if(NOT next IN_LIST reached)
            list(APPEND reached ${next})
            list(APPEND pending ${VEL_LAYER_USES_${next}})
        endif()
    endwhile()
    set(${out} ${reached} PARENT_SCOPE)
endfunction()

# The library of a host/ folder: host/system is VelHostSystem, host/qt VelHostQt.
function(vel_host_layer_target folder out)
    string(REGEX REPLACE "^host/" "" name "${folder}")
    string(SUBSTRING "${name}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${name}" 1 -1 rest)
    set(${out} VelHost${first}${rest} PARENT_SCOPE)
endfunction()

# Makes the OBJECT library <target> of host/ folder <folder> a part of libVelHost: it links the
# libraries of the folders the layering lets it use, and nothing else of host/.
function(vel_host_layer target folder)
    target_compile_definitions(${target} PRIVATE VEL_HOST_BUILD)
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    foreach(used ${VEL_LAYER_USES_${folder}})
        if(used MATCHES "^host/")
            vel_host_layer_target(${used} used_target)
            target_link_libraries(${target} PUBLIC ${used_target})
        endif()
    endforeach()
    target_link_libraries(VelHost PRIVATE ${target})
endfunction()
