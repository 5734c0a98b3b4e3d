# Converts the help sources (SOURCES, separated by "|") from UTF-8 to code
# page 1251 into WORK, runs chmcmd on WORK/PROJECT and copies the result to
# OUT, with the compilation's time taken out (CHM_TIMES, run with PYTHON3).
# chmcmd's output stays off the console unless something is wrong; it exits
# with 0 even for a missing project, so its log and the result are checked
# too.
string(REPLACE "|" ";" sources "${SOURCES}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(src ${sources})
  get_filename_component(name ${src} NAME)
  execute_process(COMMAND ${ICONV} -f UTF-8 -t CP1251 -o ${WORK}/${name} ${src}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${src} does not convert to code page 1251: ${err}")
  endif()
endforeach()
get_filename_component(name ${OUT} NAME)
execute_process(COMMAND ${CHMCMD} ${PROJECT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log MATCHES "(Warning|Error|error|exception|Can't)" OR NOT EXISTS ${WORK}/${name})
  message(FATAL_ERROR "chmcmd failed on ${WORK}/${PROJECT} (exit ${rc}):\n${log}")
endif()
execute_process(COMMAND ${PYTHON3} ${CHM_TIMES} ${WORK}/${name} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The times of ${WORK}/${name} cannot be set: ${err}")
endif()
file(COPY_FILE ${WORK}/${name} ${OUT})
