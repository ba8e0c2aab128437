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
  add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/host/tests/matrix/rule_matrix.cpp
                 ${CMAKE_SOURCE_DIR}/host/tests/matrix/lexicon_forms.cpp ${CMAKE_SOURCE_DIR}/host/tests/pipe_run.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FERROLINT_TEST_DIR})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ferrolint_candidate_guard ferro_platform nlohmann_json::nlohmann_json
                        GTest::gtest GTest::gtest_main)
  list(REMOVE_ITEM needs ferrolint_candidate_guard)
  add_dependencies(${name} ${needs})
  target_compile_definitions(${name} PRIVATE FERROLINT_VANTREL="$<TARGET_FILE:vantrel>"
                             FERROLINT_LIBRARY_DIR="$<TARGET_FILE_DIR:pellisto>"
                             FERROLINT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             FERROLINT_IPADIC_SOURCE_DIR="${FERROLINT_IPADIC_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
