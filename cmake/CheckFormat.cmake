# cmake -DROOT=<source dir> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
# Fails when a C or C++ source of the tree is not as clang-format writes it
# with the root's .clang-format, naming each place that differs. Build trees
# (folders holding a CMakeCache.txt) and hidden folders are not looked at.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT CLANG_FORMAT)
  message(FATAL_ERROR "CheckFormat.cmake needs ROOT and CLANG_FORMAT")
endif()
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
set(sources "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${ROOT}/${folder} OR folder MATCHES "^\\." OR EXISTS ${ROOT}/${folder}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.c)
  list(APPEND sources ${found})
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "No sources found under ${ROOT}")
endif()
list(SORT sources)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Sources that clang-format would change (clang-format -i fixes them):\n${errors}")
endif()
message(STATUS "${count} sources are formatted")
