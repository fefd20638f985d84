# Runs one scenario script through the game and checks its exit status exactly:
# 0 for plain scripts, 1 for *.fails.txt, 2 for *.malformed.txt.
#   cmake -DGAME=<trackpaws> -DSCRIPT=<file> -DEXPECTED=<status> -P run_scenario.cmake
execute_process(
  COMMAND "${GAME}" --headless --script "${SCRIPT}" --preferences :memory:
  RESULT_VARIABLE status)
if(NOT status STREQUAL EXPECTED)
  message(FATAL_ERROR "${SCRIPT} exited with ${status}, expected ${EXPECTED}")
endif()
