# tolvenar_warnings(target): the project's warning set, errors when TOLVENAR_WERROR is on.
function(tolvenar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TOLVENAR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
