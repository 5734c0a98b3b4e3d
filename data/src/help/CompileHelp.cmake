# Runs chmcmd on ${WORK}/${PROJECT} and copies the result to ${OUT}.
# Its output stays off the console unless something is wrong: chmcmd exits
# with 0 even for a missing project, so the log and the result are checked.
get_filename_component(name ${OUT} NAME)
file(REMOVE ${WORK}/${name})
execute_process(COMMAND ${CHMCMD} ${PROJECT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE log
  ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR log MATCHES "(Warning|Error|error|exception|Can't)" OR NOT EXISTS ${WORK}/${name})
  message(FATAL_ERROR "chmcmd failed on ${WORK}/${PROJECT} (exit ${rc}):\n${log}")
endif()
file(COPY_FILE ${WORK}/${name} ${OUT} ONLY_IF_DIFFERENT)
