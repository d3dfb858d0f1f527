# rondix_library(<subsystem> [DEPS targets...])
# Makes the static library lumora_<subsystem> from every source in the
# subsystem's folder. Headers are included as "<subsystem>/<file>.h".
function(rondix_library sub)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target lumora_${sub})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY RONDIX_LIBRARIES ${target})
endfunction()

# rondix_leak_check_support(<target>)
# In the sanitizer build, a program outside the test programs that opens the
# X11, SDL and Mesa libraries gets what the test programs have: the leak
# checker's suppressions and options, and Mesa's driver kept loaded so the
# checker can name it.
function(rondix_leak_check_support target)
  if(RONDIX_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/lsan_suppressions.cpp
                                     ${CMAKE_SOURCE_DIR}/tests/support/keep_gl_driver.cpp)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  endif()
endfunction()
