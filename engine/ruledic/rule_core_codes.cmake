# Turns data/rule-core-codes.tsv (analyser part-of-speech code, rule-core code in hexadecimal) into the rows
# that engine/ruledic/rule_records.cpp includes.
# Run as `cmake -DCODES_TSV=<table> -DOUT=<.inc> -P rule_core_codes.cmake`.
file(STRINGS ${CODES_TSV} lines ENCODING UTF-8)
list(FILTER lines EXCLUDE REGEX "^#")
list(POP_FRONT lines header)
if(NOT header STREQUAL "analyser\trule_core")
  message(FATAL_ERROR "${CODES_TSV}: unexpected header line")
endif()
set(rows "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9]+)\t([0-9a-f]+)$")
    message(FATAL_ERROR "${CODES_TSV}: bad row '${line}'")
  endif()
  string(APPEND rows "    {${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
endforeach()
file(WRITE ${OUT}.tmp "${rows}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
