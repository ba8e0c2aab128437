# Helpers shared by every area's CMakeLists.txt.

# ferrolint_area_library(NAME [DEPS lib...] [SOURCES extra...] [EXCLUDE file.cpp...])
# A static library from every *.cpp directly in the calling folder (sub-folders such as tests/ are not
# included). Headers are included as "area/file.h" relative to the source root.
function(ferrolint_area_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources} ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# ferrolint_area_tests(NAME [DEPS lib...] [SOURCES extra...])
# One GoogleTest executable from every *.cpp in the calling folder's tests/, registered with CTest.
# Tests run from the build folder with FERROLINT_DATA_DIR and FERROLINT_TEST_DIR set.
function(ferrolint_area_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources AND NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${sources} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERROLINT_TEST_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "FERROLINT_SOURCE_DIR=${CMAKE_SOURCE_DIR};FERROLINT_DATA_DIR=${FERROLINT_DATA_DIR};FERROLINT_BIN_DIR=${CMAKE_BINARY_DIR}/bin;FERROLINT_LIB_DIR=${CMAKE_BINARY_DIR}/lib"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# ferrolint_fuzz_target(NAME MAIN_SOURCE SOURCES src... [SEED file] [SEED_TARGET target])
# A libFuzzer target built by clang from self-contained sources (the standard library only), with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a CTest run of 10 seconds (label "fuzz") seeded with
# SEED when given. Nothing is built without a clang that links libFuzzer, or in the sanitizer build.
function(ferrolint_fuzz_target name main)
  cmake_parse_arguments(ARG "" "SEED;SEED_TARGET" "SOURCES" ${ARGN})
  if(FERROLINT_SANITIZE)
    return()
  endif()
  find_program(FERROLINT_CLANGXX NAMES clang++ clang++-14)
  if(NOT FERROLINT_CLANGXX)
    return()
  endif()
  if(NOT DEFINED FERROLINT_CLANG_FUZZER_WORKS)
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
  if(NOT FERROLINT_CLANG_FUZZER_WORKS)
    return()
  endif()
  set(output ${FERROLINT_TEST_DIR}/${name})
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/${main} ${ARG_SOURCES})
  add_custom_command(OUTPUT ${output}
    COMMAND ${FERROLINT_CLANGXX} -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            -I${CMAKE_SOURCE_DIR} ${sources} -o ${output}
    DEPENDS ${sources}
    COMMENT "Building fuzz target ${name}" VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  set(seed_copy "")
  if(ARG_SEED)
    set(seed_copy "cp '${ARG_SEED}' '${corpus}/' 2>/dev/null;")
  endif()
  add_test(NAME ${name}
    COMMAND sh -c "mkdir -p '${corpus}' && ${seed_copy} exec '${output}' -max_total_time=10 -max_len=131072 -timeout=10 -rss_limit_mb=2048 -artifact_prefix='${CMAKE_CURRENT_BINARY_DIR}/' '${corpus}'")
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 60)
  if(ARG_SEED_TARGET)
    add_dependencies(${name} ${ARG_SEED_TARGET})
  endif()
endfunction()
