# Run by ctest (cmake -P) for each row of the benchmark: where the
# environment's PATHCOUNT_AGAINST names another pathcount binary (bash
# bench/run --against OLD), runs this build's (NEW) and that one side by
# side on INPUT, alternating, and prints the new one's time over the
# other's; both are first copied the same way into DIR, since a freshly
# linked binary starts slower than a copy. Else says it is skipped.
set(other "$ENV{PATHCOUNT_AGAINST}")
if(other STREQUAL "")
  message("no other binary to compare with: skipped")
  return()
endif()
file(MAKE_DIRECTORY ${DIR})
file(COPY_FILE ${NEW} ${DIR}/new)
file(COPY_FILE ${other} ${DIR}/old)
execute_process(COMMAND ${BENCH} ${PIPE} ${RUNS} ${INPUT} ${DIR}/new ${DIR}/old RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the comparison with ${other} failed")
endif()
