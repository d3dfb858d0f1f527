# cmake -DROOT=<source dir> -DFOLDERS=<folders under ROOT> -P CheckGLCalls.cmake
# Fails when a C++ source in FOLDERS makes an OpenGL or GLU call that is not
# wrapped in LU_GL_CHECK or LU_GL_CHECKED (graphics/gl_check.h), naming each
# place. OpenGL errors are sticky flags, so one call left unchecked makes the
# next check blame the wrong call.
#
# Drawing blocks are followed in the order of the text: from a glBegin to the
# next glEnd no call may be checked (glGetError is itself an error there), the
# glBegin is not checked for the same reason and the glEnd is, which reports
# whatever went wrong in the block. Code that runs inside a block from a
# function of its own (a tessellator's vertex callback) is written between
# the block's begin and end callbacks.
#
# Not checked, by name:
#   glGetError: it is the check.
#   gluNewTess, gluDeleteTess, gluTess...: they build the tessellator's
#     polygon in its own memory and reach OpenGL only through our callbacks,
#     whose glEnd is checked.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT FOLDERS)
  message(FATAL_ERROR "CheckGLCalls.cmake needs ROOT and FOLDERS")
endif()
set(unchecked_names "^(glGetError|gluNewTess|gluDeleteTess|gluTess[A-Za-z]*)$")

# Source text holds characters that CMake lists treat specially (";", "\",
# "[" and "]"); they become characters that cannot occur in the sources, so
# a file splits into its lines and an escape in a literal stays an escape.
string(ASCII 1 esc)
string(ASCII 2 semi)
set(call_pattern "(LU_GL_CHECK(ED)?\\([ \t]*|[^A-Za-z0-9_])glu?[A-Z][A-Za-z0-9_]*[ \t]*\\(")

set(faults "")
# check_file <file>: appends its faults to `faults` in the caller.
function(check_file file)
  file(RELATIVE_PATH rel ${ROOT} ${file})
  file(READ ${file} text)
  string(REPLACE "\\" "${esc}" text "${text}")
  string(REPLACE ";" "${semi}" text "${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  # Every line starts with a space: no line is an empty list element, and a
  # call at the start of a line has a character before it like any other.
  string(REPLACE "\n" "; " lines " ${text}")
  set(found "")
  set(number 0)
  set(in_comment FALSE)
  set(in_block FALSE)
  set(block_line 0)
  set(wrapper_open FALSE)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    set(code "${line}")
    if(in_comment)
      string(FIND "${code}" "*/" at)
      if(at EQUAL -1)
        continue()
      endif()
      math(EXPR at "${at} + 2")
      string(SUBSTRING "${code}" ${at} -1 code)
      set(code " ${code}")
      set(in_comment FALSE)
    endif()
    # Literals first (they may hold "//" or "/*"), then comments.
    string(REGEX REPLACE "'([^'${esc}]|${esc}.)'" "' '" code "${code}")
    string(REGEX REPLACE "\"([^\"${esc}]|${esc}.)*\"" "\"\"" code "${code}")
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
    string(REGEX REPLACE "//.*$" "" code "${code}")
    string(FIND "${code}" "/*" at)
    if(NOT at EQUAL -1)
      string(SUBSTRING "${code}" 0 ${at} code)
      set(in_comment TRUE)
    endif()
    # A space after each "(" lets one match end where the next begins.
    string(REPLACE "(" "( " code "${code}")
    string(REGEX MATCHALL "${call_pattern}" calls "${code}")
    set(first TRUE)
    foreach(call IN LISTS calls)
      string(REGEX MATCH "glu?[A-Z][A-Za-z0-9_]*" name "${call}")
      set(checked FALSE)
      if(call MATCHES "^LU_GL_CHECK")
        set(checked TRUE)
      elseif(first AND wrapper_open AND code MATCHES "^[ \t]*glu?[A-Z]")
        set(checked TRUE)  # LU_GL_CHECK( ended the line before
      endif()
      set(first FALSE)
      set(place "${rel}:${number}: ${name}")
      if(name MATCHES "${unchecked_names}")
        continue()
      elseif(name STREQUAL "glBegin")
        if(in_block)
          list(APPEND found "${place} inside the drawing block begun on line ${block_line}")
        elseif(checked)
          list(APPEND found "${place} is checked, but glGetError is an error before its glEnd: check the glEnd")
        endif()
        set(in_block TRUE)
        set(block_line ${number})
      elseif(name STREQUAL "glEnd")
        if(NOT in_block)
          list(APPEND found "${place} with no glBegin before it")
        elseif(NOT checked)
          list(APPEND found "${place} is not checked (wrap it in LU_GL_CHECK: it reports the drawing block's errors)")
        endif()
        set(in_block FALSE)
      elseif(in_block)
        if(checked)
          list(APPEND found
               "${place} is checked between glBegin (line ${block_line}) and glEnd, where glGetError is an error")
        endif()
      elseif(NOT checked)
        list(APPEND found "${place} is not checked (wrap it in LU_GL_CHECK, or LU_GL_CHECKED for its value)")
      endif()
    endforeach()
    if(code MATCHES "LU_GL_CHECK(ED)?\\([ \t]*$")
      set(wrapper_open TRUE)
    else()
      set(wrapper_open FALSE)
    endif()
  endforeach()
  if(in_block)
    list(APPEND found "${rel}:${block_line}: glBegin with no glEnd after it")
  endif()
  set(faults ${faults} ${found} PARENT_SCOPE)
endfunction()

set(count 0)
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(SORT sources)
  foreach(source IN LISTS sources)
    check_file(${source})
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "No sources found in ${FOLDERS} under ${ROOT}")
endif()
if(faults)
  list(JOIN faults "\n" shown)
  list(LENGTH faults fault_count)
  message(NOTICE "${shown}")  # one line each, as written
  message(FATAL_ERROR "Unchecked OpenGL calls: ${fault_count} (graphics/gl_check.h says how to check them)")
endif()
message(STATUS "${count} sources check every OpenGL call")
