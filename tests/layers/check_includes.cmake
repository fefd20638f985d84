# Fails when a file under FOLDER includes a header from a folder it must not depend on.
#   cmake -DFOLDER=<src/race> -DFORBIDDEN=<racers|app> -P check_includes.cmake
file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^#include \"(${FORBIDDEN})[/.]")
  foreach(line IN LISTS includes)
    string(APPEND found "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${FOLDER} depends on what it must not (${FORBIDDEN}):${found}")
endif()
