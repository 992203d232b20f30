# Each layer is compiled once, as the object library tolvenar_<layer>_objects,
# and linked into one of two private shared libraries: libtolvenar-core.so
# (calc, ecg, cli: no Qt) and libtolvenar.so (pictures, resources, reports, ui),
# which the programs, the analysis library, the tests and the benchmarks link.
# The layer names (tolvenar_calc, tolvenar_ui, ...) stand for the library that
# holds the layer. A layer linked statically into a second module would carry
# a second copy of every static state (the date separator, the picture cache,
# the font registration); the core stays apart so that tolvenar-calc loads no
# Qt library (28 ms a run against 4 ms).
set(tolvenar_core_layers calc cli)
if(TARGET tolvenar_ecg_objects)
  list(APPEND tolvenar_core_layers ecg)
endif()
set(tolvenar_qt_layers pictures resources reports ui)

function(tolvenar_private_library target name)
  add_library(${target} SHARED)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${name}
    LINKER_LANGUAGE CXX
    LIBRARY_OUTPUT_DIRECTORY ${TOLVENAR_PRIVATE_BUILD_DIR}
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Calls within the library bind to its own functions, as when the layers
  # were linked into each program: no detour through the PLT.
  target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions)
  if(NOT TOLVENAR_SANITIZE AND NOT TOLVENAR_FUZZ)
    # The sanitizers' run-time library is the program's, not the library's.
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  foreach(layer IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE tolvenar_${layer}_objects)
    add_library(tolvenar_${layer} INTERFACE)
    target_link_libraries(tolvenar_${layer} INTERFACE ${target})
  endforeach()
  install(TARGETS ${target} LIBRARY DESTINATION ${TOLVENAR_PRIVATE_LIBDIR} NAMELINK_SKIP)
endfunction()

tolvenar_private_library(tolvenar_core tolvenar-core ${tolvenar_core_layers})
if(NOT TOLVENAR_CORE_ONLY)
  tolvenar_private_library(tolvenar_private tolvenar ${tolvenar_qt_layers})
  target_link_libraries(tolvenar_private PUBLIC tolvenar_core Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
endif()
