# Fails when the sources of PART (a folder, or the stem of a file pair such as src/game) include
# a header of a part they must not depend on, or when PART has no sources left to check.
#   cmake -DPART=<src/race> -DFORBIDDEN=<racers|app> -P check_includes.cmake
file(GLOB_RECURSE sources "${PART}/*.h" "${PART}/*.cpp")
file(GLOB pair "${PART}.h" "${PART}.cpp")
list(APPEND sources ${pair})
if(NOT sources)
  message(FATAL_ERROR "${PART} holds no sources: the layers name a part that is gone")
endif()
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^#include \"(${FORBIDDEN})[/.]")
  foreach(line IN LISTS includes)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${PART} depends on what it must not (${FORBIDDEN}):${found}")
endif()
