# zb6_target_warnings(<target>): the project's warning set, warnings as errors.
function(zb6_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Woverloaded-virtual -Werror)
endfunction()

# zb6_add_subdirectories(<dir>...): adds each listed folder that has a CMakeLists.txt, so that a
# unit can be added to the tree without touching the folder above it.
function(zb6_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
