# What an installation holds, under one prefix and in the build's own layout: programs in bin/, libraries in
# lib/, data in share/ferrolint/. Every program and library finds its libraries through $ORIGIN/../lib and its
# data as ../share/ferrolint beside its library folder, so the prefix can be anywhere. `./ferrolint install`
# runs these rules, then registers the engine and writes the browsers' host manifests (docs/PROTOCOL.md).

# The host, the agent it starts, the registration tool and the client that frames requests by hand.
set(FERROLINT_INSTALLED_PROGRAMS vantrel dravik ferrolint-register ferrolint-client)
# The bridge, the checking service, the engine and the libraries they load.
set(FERROLINT_INSTALLED_LIBRARIES pellisto quorrin quarnel orvika ferro_platform ferro_regex ferro_com_runtime
    morvane dunmere kelvis brevon sarvel tolbrin)
# The dictionaries built into share/ferrolint.
set(FERROLINT_INSTALLED_DATA ferrolint_system_dictionary ferrolint_name_change_dictionary
    ferrolint_address_dictionary ferrolint_rule_dictionaries ferrolint_cooccurrence_dictionary
    ferrolint_spelling_dictionaries)

foreach(target IN LISTS FERROLINT_INSTALLED_PROGRAMS FERROLINT_INSTALLED_LIBRARIES FERROLINT_INSTALLED_DATA)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "the installation needs the target ${target}, which is not built")
  endif()
endforeach()

install(TARGETS ${FERROLINT_INSTALLED_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS ${FERROLINT_INSTALLED_LIBRARIES} LIBRARY DESTINATION lib)
install(DIRECTORY ${FERROLINT_DATA_DIR}/ DESTINATION share/ferrolint)
# The mark of an installation: an installed host uses its installation's settings stores and data whatever the
# environment of whoever started it says (host/host_run.h).
install(FILES ${CMAKE_SOURCE_DIR}/cmake/installation.txt DESTINATION share/ferrolint)

# Builds what is installed and nothing else (no tests): `cmake --build build --target ferrolint_installation`.
add_custom_target(ferrolint_installation)
add_dependencies(ferrolint_installation ${FERROLINT_INSTALLED_PROGRAMS} ${FERROLINT_INSTALLED_LIBRARIES}
                 ${FERROLINT_INSTALLED_DATA})
