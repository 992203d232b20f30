# Each layer is compiled once, as the object library tolvenar_<layer>_objects,
# and linked into one of the private shared libraries, which the programs, the
# analysis library, the tests and the benchmarks link:
#   libtolvenar-core.so      calc and cli: no Qt
#   libtolvenar-ecg.so       the ECG readers and the grid finder (ecg), with
#                            DCMTK, libxml2 and EDFlib, and tolvenar-calc --ecg
#                            (cli_ecg)
#   libtolvenar.so           pictures, resources, reports, ui
#   libtolvenar-tracing.so   "Mesure sur le tracé" (tracing), with poppler
#   libtolvenar-printing.so  the print service (printing), with libcups
# The layer names (tolvenar_calc, tolvenar_ui, ...) stand for the library that
# holds the layer. A layer linked statically into a second module would carry
# a second copy of every static state (the date separator, the picture cache,
# the font registration). The programs link only what their start needs:
# tolvenar-calc the core (28 ms a run with Qt against 4 ms), tolvenar the core
# and libtolvenar.so; the readers and the measuring window are opened when
# first used (cli/EcgModule.cpp, ui/tracing/TracingHook.cpp), and so is the
# print service (reports/Printing.cpp), as the analysis library is, so that
# their libraries cost nothing at start-up.
set(tolvenar_core_layers calc cli)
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
tolvenar_private_library(tolvenar_ecg_library tolvenar-ecg ecg cli_ecg)
target_link_libraries(tolvenar_ecg_library PUBLIC tolvenar_core)
if(NOT TOLVENAR_CORE_ONLY)
  tolvenar_private_library(tolvenar_private tolvenar ${tolvenar_qt_layers})
  target_link_libraries(tolvenar_private PUBLIC tolvenar_core Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
  tolvenar_private_library(tolvenar_printing_library tolvenar-printing printing)
  target_link_libraries(tolvenar_printing_library PUBLIC Qt6::Core)
  tolvenar_private_library(tolvenar_tracing_library tolvenar-tracing tracing)
  target_link_libraries(tolvenar_tracing_library PUBLIC tolvenar_private tolvenar_ecg_library)
endif()
# Opened, not linked: built with whatever links the layer that opens them.
add_dependencies(tolvenar_cli tolvenar_ecg_library)
if(NOT TOLVENAR_CORE_ONLY)
  add_dependencies(tolvenar_reports tolvenar_printing_library)
  add_dependencies(tolvenar_ui tolvenar_tracing_library)
endif()
