# Regenerates a generator's prefabs into OUT and fails, naming them, when any committed file in
# SCENES/prefabs differs from what GENERATOR writes now: a hand edit to a generated file would be
# lost at the next regeneration.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} ${GENERATOR} --out ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()
file(GLOB generated RELATIVE ${OUT}/prefabs ${OUT}/prefabs/*.json)
if(NOT generated)
  message(FATAL_ERROR "${GENERATOR} wrote no prefabs into ${OUT}/prefabs")
endif()
set(stale "")
foreach(name IN LISTS generated)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/prefabs/${name}
                          ${SCENES}/prefabs/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale scenes/prefabs/${name})
  endif()
endforeach()
if(stale)
  list(JOIN stale ", " stale)
  message(FATAL_ERROR "stale generated scene files: ${stale}. Change the figures in "
                      "${GENERATOR} and run it; don't edit its files by hand.")
endif()
