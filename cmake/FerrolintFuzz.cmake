# libFuzzer targets beside the code they read (e.g. engine/foundation/fuzz/).
#
# ferrolint_fuzz_target(NAME HARNESS file SOURCES files... [LIBS libs...] [DEPENDS targets...] [SECONDS n]
#                       [MAX_LEN n] [CORPUS folder] [SEED file] [DICT file] [ENVIRONMENT VAR=value...])
# The harness and SOURCES (the readers under test, so that they carry coverage and the sanitizers) are compiled by
# clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer while the rest of the project keeps its
# compiler; the link runs clang through host/fuzz/clang_link.sh and takes LIBS as built. CTest runs each target
# for SECONDS (default 5) over its seed corpus (CORPUS, by default the folder corpus/ beside the harness, and SEED,
# a file built before the test runs, such as a compiled dictionary), labelled "fuzz"; DICT gives libFuzzer a
# dictionary of words its mutations insert (-dict, beside the harness). Without a
# clang that links libFuzzer, or in the sanitizer build (whose runtime would clash with clang's), nothing is
# built.
include_guard(GLOBAL)

find_program(FERROLINT_CLANGXX NAMES clang++ clang++-14)
if(FERROLINT_CLANGXX AND NOT DEFINED FERROLINT_CLANG_FUZZER_WORKS)
  # clang without its fuzzer runtime (libclang-rt-*-dev) cannot link the target: try once and remember.
  set(probe ${CMAKE_BINARY_DIR}/fuzz-probe)
  file(WRITE ${probe}/probe.cpp
       "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(COMMAND ${FERROLINT_CLANGXX} -fsanitize=fuzzer,address,undefined ${probe}/probe.cpp -o ${probe}/probe
                  RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
  if(probe_result EQUAL 0)
    set(FERROLINT_CLANG_FUZZER_WORKS ON CACHE INTERNAL "clang links libFuzzer targets")
  else()
    set(FERROLINT_CLANG_FUZZER_WORKS OFF CACHE INTERNAL "clang links libFuzzer targets")
  endif()
endif()

function(ferrolint_fuzz_target name)
  cmake_parse_arguments(ARG "" "HARNESS;SECONDS;MAX_LEN;CORPUS;SEED;DICT" "SOURCES;LIBS;DEPENDS;ENVIRONMENT" ${ARGN})
  if(NOT FERROLINT_CLANGXX OR NOT FERROLINT_CLANG_FUZZER_WORKS OR FERROLINT_SANITIZE)
    message(STATUS "Fuzz target ${name} not built (no clang with libFuzzer, or sanitizer build)")
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 5)
  endif()
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS corpus)
  endif()
  get_filename_component(ARG_CORPUS ${ARG_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 4096)
  endif()
  # Line tables (-g1) are what a crash's stack needs; full debug information costs a third more time to build.
  set(common_flags -std=c++20 -O1 -g1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
      -I${CMAKE_SOURCE_DIR} -I${CMAKE_BINARY_DIR}/generated)
  set(objects)
  set(object_targets)
  foreach(source IN LISTS ARG_SOURCES ARG_HARNESS)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REPLACE "/" "_" object_name ${relative})
    if(source STREQUAL ARG_HARNESS)
      # The harness may include files beside it.
      set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}-objects/${object_name}.o)
      add_custom_command(OUTPUT ${object}
        COMMAND ${FERROLINT_CLANGXX} ${common_flags} -I${CMAKE_CURRENT_SOURCE_DIR} -MD -MF ${object}.d -c ${source}
                -o ${object}
        DEPENDS ${source} DEPFILE ${object}.d
        COMMENT "Building fuzz object ${relative}" VERBATIM)
    else()
      # A reader under test is built once for every fuzz target that takes it (several targets share readers).
      set(object ${CMAKE_BINARY_DIR}/fuzz-objects/${object_name}.o)
      set(object_target ferrolint_fuzz_object_${object_name})
      string(MAKE_C_IDENTIFIER ${object_target} object_target)
      if(NOT TARGET ${object_target})
        add_custom_command(OUTPUT ${object}
          COMMAND ${FERROLINT_CLANGXX} ${common_flags} -MD -MF ${object}.d -c ${source} -o ${object}
          DEPENDS ${source} DEPFILE ${object}.d
          COMMENT "Building fuzz object ${relative}" VERBATIM)
        add_custom_target(${object_target} DEPENDS ${object})
      endif()
      if(ARG_DEPENDS)
        add_dependencies(${object_target} ${ARG_DEPENDS})  # generated headers the sources include
      endif()
      list(APPEND object_targets ${object_target})
    endif()
    list(APPEND objects ${object})
  endforeach()
  set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_executable(${name} ${objects})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX RUNTIME_OUTPUT_DIRECTORY ${FERROLINT_TEST_DIR}
    RULE_LAUNCH_LINK "${CMAKE_SOURCE_DIR}/host/fuzz/clang_link.sh ${FERROLINT_CLANGXX}")
  # The readers under test call the platform layer, a shared library that the libraries in LIBS no longer
  # carry a copy of.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ferro_platform)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})  # generated headers the sources include
  endif()
  if(object_targets)
    add_dependencies(${name} ${object_targets})
  endif()

  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-run)
  file(MAKE_DIRECTORY ${work}/corpus ${work}/tmp)
  set(run $<TARGET_FILE:${name}> -max_total_time=${ARG_SECONDS} -max_len=${ARG_MAX_LEN} -timeout=10 -rss_limit_mb=2048
      -print_final_stats=1 -artifact_prefix=${work}/)
  if(ARG_DICT)
    get_filename_component(ARG_DICT ${ARG_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND run -dict=${ARG_DICT})
  endif()
  list(APPEND run ${work}/corpus)
  if(EXISTS ${ARG_CORPUS})
    list(APPEND run ${ARG_CORPUS})
  endif()
  if(ARG_SEED)
    list(JOIN run " " command)
    add_test(NAME ${name} COMMAND sh -c "cp '${ARG_SEED}' '${work}/corpus/' && exec ${command}")
  else()
    add_test(NAME ${name} COMMAND ${run})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120 WORKING_DIRECTORY ${work}
    ENVIRONMENT "TMPDIR=${work}/tmp;FERROLINT_REGISTRY_DIR=${work}/no-registry;${ARG_ENVIRONMENT}")
endfunction()
