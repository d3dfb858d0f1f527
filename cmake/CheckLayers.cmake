# cmake -DROOT=<source dir> -DLIBRARIES=<subsystems> [-DLINKS_<subsystem>=<a,b,...>]...
#       [-DOTHERS=<folders>] -P CheckLayers.cmake
# Fails when a library includes what it does not link. LINKS_<subsystem>
# names the subsystems whose libraries that subsystem's library links
# directly (tests/CMakeLists.txt reads them from the targets); a library may
# include its own headers and those of every library it links, directly or
# through another. Every include names its folder from the root in quotes
# ("nodes/view.h"): an include of a project folder in angle brackets, one
# that climbs with "../" and a header named .hpp are faults in the libraries
# and in the OTHERS folders (tests, tools...) alike, and no library includes
# anything from the OTHERS folders.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT LIBRARIES)
  message(FATAL_ERROR "CheckLayers.cmake needs ROOT and LIBRARIES")
endif()
set(project_folders ${LIBRARIES} ${OTHERS})
list(JOIN project_folders "|" folder_pattern)
set(include_pattern "^[ \t]*#[ \t]*include[ \t]*")

# allowed_<sub>: the subsystem and every one its library links, however
# indirectly.
foreach(sub IN LISTS LIBRARIES)
  string(REPLACE "," ";" links "${LINKS_${sub}}")
  set(allowed ${sub})
  set(queue ${links})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST allowed)
      list(APPEND allowed ${next})
      string(REPLACE "," ";" more "${LINKS_${next}}")
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(allowed_${sub} ${allowed})
endforeach()

set(faults "")
# check_file <file> <library subsystem, or empty for the OTHERS folders>
function(check_file file sub)
  file(RELATIVE_PATH rel ${ROOT} ${file})
  set(found "")
  if(file MATCHES "\\.hpp$")
    list(APPEND found "${rel} is a .hpp header (headers here are .h)")
  endif()
  file(STRINGS ${file} includes REGEX "${include_pattern}[<\"]")
  foreach(line IN LISTS includes)
    string(STRIP "${line}" shown)
    if(line MATCHES "${include_pattern}[<\"][^>\"]*\\.\\./")
      list(APPEND found "${rel} climbs out of its folder: ${shown}")
    endif()
    if(line MATCHES "${include_pattern}<(${folder_pattern})/")
      list(APPEND found "${rel} includes a project header in angle brackets: ${shown}")
    endif()
    if(line MATCHES "${include_pattern}[<\"][^>\"]*\\.hpp[>\"]")
      list(APPEND found "${rel} includes a .hpp header: ${shown}")
    endif()
    if(sub AND line MATCHES "${include_pattern}[<\"]([A-Za-z0-9_]+)/")
      set(folder ${CMAKE_MATCH_1})
      if(folder IN_LIST OTHERS)
        list(APPEND found "${rel} is in a library but includes from ${folder}/: ${shown}")
      elseif(folder IN_LIST LIBRARIES AND NOT folder IN_LIST allowed_${sub})
        list(APPEND found "${rel} includes ${folder}, which ${sub} does not link: ${shown}")
      endif()
    endif()
  endforeach()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

foreach(sub IN LISTS LIBRARIES)
  file(GLOB_RECURSE files ${ROOT}/${sub}/*.h ${ROOT}/${sub}/*.hpp ${ROOT}/${sub}/*.cpp ${ROOT}/${sub}/*.c)
  foreach(f IN LISTS files)
    check_file(${f} ${sub})
  endforeach()
endforeach()
foreach(other IN LISTS OTHERS)
  file(GLOB_RECURSE files ${ROOT}/${other}/*.h ${ROOT}/${other}/*.hpp ${ROOT}/${other}/*.cpp ${ROOT}/${other}/*.c)
  foreach(f IN LISTS files)
    check_file(${f} "")
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes that break the layering:\n  ${text}")
endif()
message(STATUS "Every library includes only its own headers and those of the libraries it links")
