# Helpers shared by every area's CMakeLists.txt.

# ferrolint_area_library(NAME [SHARED] [DEPS lib...] [SOURCES extra...] [EXCLUDE file.cpp...])
# A static library (a shared one with SHARED) from every *.cpp directly in the calling folder (sub-folders
# such as tests/ are not included). Headers are included as "area/file.h" relative to the source root.
function(ferrolint_area_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources} ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${sources} ${ARG_SOURCES})
  endif()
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

# ferrolint_test_objects(NAME SOURCE...)
# Test code shared by several test programs, compiled once as an object library whose objects join each program
# (add them as $<TARGET_OBJECTS:NAME>): compiled as the test programs' own code is, a position-independent
# program's code with the test code's options (the top CMakeLists.txt) and the shared GoogleTest header.
function(ferrolint_test_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY FERROLINT_TEST_OBJECTS ${name})
endfunction()

# ferrolint_share_test_header(FOLDER): every GoogleTest program in FOLDER and below it (and the test code compiled
# apart for them) includes one precompiled <gtest/gtest.h>, compiled once for the whole build instead of parsed
# again in each of some 300 test files (about a third of a test file's compile time at -O0). Its owner,
# ferrolint_test_header, is compiled as the test programs' own code is, since a precompiled header serves only
# compile lines of the same options; g++ refuses one that does not fit with a warning (an error with
# FERROLINT_WERROR), never silently. Off with -DFERROLINT_PRECOMPILED_HEADERS=OFF, and by default when a compiler
# launcher such as ccache is set, which caches no compile that reads a precompiled header unless told to.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(_ferrolint_pch_default OFF)
else()
  set(_ferrolint_pch_default ON)
endif()
option(FERROLINT_PRECOMPILED_HEADERS "Test programs share a precompiled GoogleTest header" ${_ferrolint_pch_default})
if(FERROLINT_PRECOMPILED_HEADERS)
  ferrolint_test_objects(ferrolint_test_header ${CMAKE_SOURCE_DIR}/cmake/test_header.cpp)
  target_link_libraries(ferrolint_test_header PRIVATE GTest::gtest)
  target_precompile_headers(ferrolint_test_header PRIVATE <gtest/gtest.h>)
endif()

function(ferrolint_share_test_header folder)
  if(NOT FERROLINT_PRECOMPILED_HEADERS)
    return()
  endif()
  ferrolint_test_code(${folder} targets)
  foreach(target IN LISTS targets)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT target STREQUAL ferrolint_test_header AND "GTest::gtest" IN_LIST libraries)
      target_precompile_headers(${target} REUSE_FROM ferrolint_test_header)
    endif()
  endforeach()
endfunction()

# ferrolint_service_tests(NAME SOURCES file.cpp... [DEPS lib...] [NEEDS target...])
# A GoogleTest program that calls the checking service directly (host/tests/direct_service.h), registered with
# CTest; defined only when the service, the engine, the system dictionary and every target of NEEDS exist. Call
# it deferred (once the whole tree is read). A program of its own: the service is set up once per process.
function(ferrolint_service_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;NEEDS" ${ARGN})
  foreach(needed quarnel orvika ferrolint_system_dictionary ferrolint_service_session ${ARG_NEEDS})
    if(NOT TARGET ${needed})
      return()
    endif()
  endforeach()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERROLINT_TEST_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ferrolint_service_session ferro_platform GTest::gtest
                        GTest::gtest_main)
  add_dependencies(${name} quarnel orvika ferrolint_system_dictionary ${ARG_NEEDS})
  target_compile_definitions(${name} PRIVATE FERROLINT_LIBRARY_DIR="$<TARGET_FILE_DIR:quarnel>"
                             FERROLINT_DATA_DIR="${FERROLINT_DATA_DIR}" FERROLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()

# ferrolint_rule_matrix_tests(NAME SOURCES file.cpp...)
# A GoogleTest program of rule matrices (host/tests/matrix/rule_matrix.h): every cell runs through a host installed
# into a private folder, and the candidate guard reads every mended sentence. Joins once the whole tree is read.
function(ferrolint_rule_matrix_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  # A deferred call reads its arguments' variables when it runs: write their values into it now.
  cmake_language(EVAL CODE
                 "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _ferrolint_rule_matrix_tests [[${name}]] [[${sources}]])")
endfunction()

function(_ferrolint_rule_matrix_tests name sources)
  set(needs vantrel quarnel orvika pellisto kelvis ferrolint-register ferrolint_system_dictionary
      ferrolint_rule_dictionaries ferrolint_cooccurrence_dictionary ferrolint_candidate_guard)
  foreach(needed IN LISTS needs)
    if(NOT TARGET ${needed})
      return()
    endif()
  endforeach()
  set(definitions FERROLINT_VANTREL="$<TARGET_FILE:vantrel>" FERROLINT_LIBRARY_DIR="$<TARGET_FILE_DIR:pellisto>"
      FERROLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" FERROLINT_IPADIC_SOURCE_DIR="${FERROLINT_IPADIC_SOURCE_DIR}")
  set(libraries ferrolint_candidate_guard ferro_platform nlohmann_json::nlohmann_json GTest::gtest)
  # The matrices' runner is the same for every matrix program: compiled once, its objects join each.
  if(NOT TARGET ferrolint_rule_matrix_runner)
    ferrolint_test_objects(ferrolint_rule_matrix_runner ${CMAKE_SOURCE_DIR}/host/tests/matrix/rule_matrix.cpp
                           ${CMAKE_SOURCE_DIR}/host/tests/matrix/lexicon_forms.cpp ${CMAKE_SOURCE_DIR}/host/tests/pipe_run.cpp)
    target_link_libraries(ferrolint_rule_matrix_runner PRIVATE ${libraries})
    target_compile_definitions(ferrolint_rule_matrix_runner PRIVATE ${definitions})
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:ferrolint_rule_matrix_runner>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERROLINT_TEST_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${libraries} GTest::gtest_main)
  list(REMOVE_ITEM needs ferrolint_candidate_guard)
  add_dependencies(${name} ${needs})
  target_compile_definitions(${name} PRIVATE ${definitions})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
