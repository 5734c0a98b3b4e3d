# Read by cpack as it makes the package: every file carries the release's
# time (the changelog's), unless SOURCE_DATE_EPOCH names another, so that
# two builds of one source give the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PW_SOURCE_DATE_EPOCH}")
endif()
