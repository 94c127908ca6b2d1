# The walkthrough of docs/embedding.md is the embedding example: its ```cpp blocks, one after the
# other with a blank line between them, are examples/embed/main.cpp (which embed.example and the
# installation tests build and run).
#
#   cmake -DVEL_SOURCE=<source tree> -DVEL_WORK=<folder for the extracted code> -P CheckWalkthrough.cmake
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${VEL_SOURCE}/docs/embedding.md lines)
set(code "")
set(inside FALSE)
set(blocks 0)
foreach(line IN LISTS lines)
    if(inside AND line STREQUAL "```")
        set(inside FALSE)
    elseif(inside)
        string(APPEND code "${line}\n")
    elseif(line STREQUAL "```cpp")
        if(blocks GREATER 0)
            string(APPEND code "\n")
        endif()
        set(inside TRUE)
        math(EXPR blocks "${blocks} + 1")
    endif()
endforeach()
file(READ ${VEL_SOURCE}/examples/embed/main.cpp program)
if(NOT code STREQUAL program)
    file(WRITE ${VEL_WORK}/walkthrough.cpp "${code}")
    message(FATAL_ERROR "the C++ blocks of docs/embedding.md are not examples/embed/main.cpp: "
                        "compare ${VEL_WORK}/walkthrough.cpp with it")
endif()
message(STATUS "docs/embedding.md: ${blocks} C++ blocks make examples/embed/main.cpp")
