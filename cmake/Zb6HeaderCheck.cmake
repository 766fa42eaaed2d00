# zb6_add_header_check(<include root> [UNDER <folder>] LIBRARIES <targets>...): the target
# zb6_header_check compiles each header under <include root>/<folder> on its own, included by its
# path from the include root, from one generated source file per header, so a header that
# leans on another being included first fails the build. The libraries give the include paths
# and definitions the headers may rely on; a unit with outside dependencies adds its own.
# Each header is included twice, which also catches a missing include guard. Cheap: no
# optimisation and no debug information, and only a changed header is compiled again.
function(zb6_add_header_check root)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "UNDER" "LIBRARIES")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${root} ${root}/${ARG_UNDER}/*.h)
  if(NOT headers)
    message(FATAL_ERROR "zb6_add_header_check: no headers under ${root}/${ARG_UNDER}")
  endif()
  set(sources)
  foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} name)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/header_check/${name}.cpp)
    # Rewritten only when its text changes, so an unchanged header is not compiled again.
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  add_library(zb6_header_check OBJECT ${sources})
  target_link_libraries(zb6_header_check PRIVATE ${ARG_LIBRARIES})
  target_compile_options(zb6_header_check PRIVATE -O0 -g0)
  zb6_target_warnings(zb6_header_check)
endfunction()
