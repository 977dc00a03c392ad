# Run by ctest (cmake -P) before the end-to-end shards of a build that
# borrows a host build's suite (PATHCOUNT_E2E): configures that build,
# by its preset PRESET, and builds its pathcount_e2e where it is missing
# or out of date, so that each workflow passes alone in a fresh clone.
foreach(step "--preset;${PRESET}" "--build;--preset;${PRESET};--target;pathcount_e2e")
  execute_process(COMMAND ${CMAKE_COMMAND} ${step} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot build the end-to-end suite of preset ${PRESET}: cmake ${step}")
  endif()
endforeach()
