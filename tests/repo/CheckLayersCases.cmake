# The layering check against small trees of one file each: the includes it must refuse and the
# ones it must let through, with the real layering of cmake/VelLayers.cmake.
#
#   cmake -DVEL_SOURCE=<source tree> -DVEL_WORK=<scratch folder> -P CheckLayersCases.cmake
cmake_minimum_required(VERSION 3.25)

# file | the include's text | "ok" or a part of the message that must refuse it
set(cases
    "host/objects/A.cpp|\"host/system/VelString.h\"|ok"
    "host/system/A.cpp|<host/dialog/VelDialog.h>|host/system may not use host/dialog"
    "host/system/A.cpp|<vector>|ok"
    "host/system/A.h|host/objects/VelHandle.h|host/system may not use host/objects"
    "host/dialog/A.cpp|host/model/VelRmaScene.h|host/dialog may not use host/model"
    "host/model/A.cpp|host/editor/VelRmaEditorWindows.h|host/model may not use host/editor"
    "host/model/A.cpp|host/dialog/VelDialogEvents.h|host/model may not use host/dialog"
    "host/interfaces/A.h|host/qt/VelQtView.h|host/interfaces may not use host/qt"
    "host/editor/A.cpp|host/objects/VelObjectMemory.h|ok"
    "host/dialog/A.h|host/objects/VelObjectMemory.h|an installed header may not include"
    "host/qt/A.cpp|app/gui/VelRmaMainWindow.h|host/qt may not use app"
    "parameters/A.cpp|host/dialog/VelDlgSpinner.h|ok"
    "parameters/A.cpp|host/editor/VelRmaEditorWindows.h|parameters may not use host/editor"
    "shader/A.cpp|host/qt/VelQtView.h|shader may not use host/qt"
    "mapping/A.cpp|app/session/VelRmaSession.h|mapping may not use app"
    "shader/A.cpp|host/system/VelFlatMap.h|host/system/VelFlatMap.h is internal"
    "module/A.cpp|parameters/VelRmaParameterFrame.h|ok"
    "app/session/A.cpp|host/qt/VelQtView.h|ok"
    "app/session/A.cpp|parameters/VelRmaParameterFrame.h|app may not use parameters"
    "app/scene/A.cpp|host/objects/VelAllocationFaults.h|is internal"
    "examples/embed/main.cpp|host/qt/VelQtView.h|examples/embed may not use host/qt"
    "tests/objects/A.cpp|host/objects/VelObjectMemory.h|ok"
    "bench/A.cpp|parameters/VelRmaParameterFrame.h|ok"
    "host/unlisted/A.cpp|host/system/VelString.h|host/unlisted/ is in no layer")

set(failures "")
set(index 0)
foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 file)
    list(GET fields 1 included)
    list(GET fields 2 expected)
    set(tree ${VEL_WORK}/case-${index})
    math(EXPR index "${index} + 1")
    file(REMOVE_RECURSE ${tree})
    if(NOT included MATCHES "^[\"<]")
        set(included "\"${included}\"")
    endif()
    file(WRITE ${tree}/${file} "#include ${included}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DVEL_ROOT=${tree}
                            -DVEL_LAYERS_FILE=${VEL_SOURCE}/cmake/VelLayers.cmake
                            -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(REMOVE_RECURSE ${tree})
    if(expected STREQUAL "ok")
        if(NOT status EQUAL 0)
            list(APPEND failures "${file} including ${included} was refused:\n${output}")
        endif()
    else()
        string(FIND "${output}" "${expected}" at)
        string(FIND "${output}" "${file}:1: " located)
        if(status EQUAL 0 OR at EQUAL -1 OR (located EQUAL -1 AND NOT expected MATCHES "no layer"))
            list(APPEND failures
                 "${file} including ${included}: expected a refusal saying \"${expected}\" "
                 "at ${file}:1, got status ${status}:\n${output}")
        endif()
    endif()
endforeach()

file(GLOB left ${VEL_WORK}/case-*)
if(left)
    list(APPEND failures "trees left behind: ${left}")
endif()
if(failures)
    string(REPLACE ";" "\n" text "${failures}")
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases count)
message(STATUS "layering check: ${count} cases as expected")
