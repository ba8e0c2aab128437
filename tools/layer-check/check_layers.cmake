# Checks that dependencies run one way: no file of a layer includes a header of a higher layer, and no
# engine area includes a sibling of its own layer. Tests (folders named tests/, fuzz/ or bench/, or ending in
# _tests/) sit above every layer and are not checked.
# Run as `cmake -DROOT=<source tree> -P check_layers.cmake`; it fails with one line per upward include.

# Layers, bottom up. Areas of one rank are siblings and must not include one another.
set(_layers
  "platform=0"
  "engine/foundation=1"
  "engine/dicstore=2"
  "engine/ruledic=3"
  "engine/options=3"
  "engine/text=4"
  "engine/core=5"
  "engine/rules/notation/numeral=5" "engine/rules/notation/numeral/reader=6"
  "engine/dicengine=6" "engine/rules/grammar=6" "engine/rules/notation=6" "engine/rules/style=6"
  "engine/rules/rulematch=6"
  "engine/spell=2" "engine/spell/regulator=2" "engine/userdic=6"
  "engine/rules/homophone=6"
  "engine/com=7")

function(_layer_of path out_rank out_area)
  set(rank -1)
  set(area "")
  set(best 0)
  foreach(entry IN LISTS _layers)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 prefix)
    list(GET parts 1 r)
    string(LENGTH "${prefix}" len)
    if(path MATCHES "^${prefix}/" AND len GREATER best)
      set(rank ${r})
      set(area ${prefix})
      set(best ${len})
    endif()
  endforeach()
  set(${out_rank} ${rank} PARENT_SCOPE)
  set(${out_area} "${area}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp
     ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/host/*.h ${ROOT}/host/*.cpp ${ROOT}/bridge/*.h ${ROOT}/bridge/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  if(file MATCHES "(^|/)([a-z_]*_tests|tests|fuzz|bench)/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"")
  if(file MATCHES "^(host|bridge)/")
    # The host and the bridge reach the engine only through the checking service.
    foreach(line IN LISTS includes)
      if(line MATCHES "^#include \"engine/")
        list(APPEND faults "${file}: ${line}")
      endif()
    endforeach()
    continue()
  endif()
  _layer_of("${file}" file_rank file_area)
  if(file_rank LESS 0)
    continue()
  endif()
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    _layer_of("${header}" header_rank header_area)
    if(header_rank GREATER file_rank OR (header_rank EQUAL file_rank AND NOT header_area STREQUAL file_area))
      list(APPEND faults "${file}: ${line} (${file_area} may not include ${header_area})")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes that run upward or sideways between layers:\n${text}")
endif()
message(STATUS "layers: ${ROOT}: every include runs downward")
