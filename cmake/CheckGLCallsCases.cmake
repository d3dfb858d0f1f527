# cmake -DWORK=<scratch folder> -P CheckGLCallsCases.cmake
# Runs CheckGLCalls.cmake over small sources, one a case, and fails when it
# passes a source it should refuse, refuses one it should pass, or names the
# wrong call or line.
cmake_minimum_required(VERSION 3.25)
if(NOT WORK)
  message(FATAL_ERROR "CheckGLCallsCases.cmake needs WORK")
endif()
set(checker ${CMAKE_CURRENT_LIST_DIR}/CheckGLCalls.cmake)
set(failures "")

# gl_case <name> <expected fault, a regular expression, or "" for none> <source>
function(gl_case name expected source)
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/lib/source.cpp "${source}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DFOLDERS=lib -P ${checker} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      set(failures ${failures} "${name}: refused a sound source:\n${output}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures ${failures} "${name}: passed, expected \"${expected}\"" PARENT_SCOPE)
  elseif(NOT output MATCHES "${expected}")
    set(failures ${failures} "${name}: expected \"${expected}\", said:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

gl_case(bare_call "lib/source.cpp:2: glEnable is not checked" [=[
void F() {
  glEnable(GL_BLEND);
}
]=])
gl_case(bare_call_after_checked "lib/source.cpp:3: glDisable is not checked" [=[
void F() {
  LU_GL_CHECK(glEnable(GL_BLEND));
  if (x) glDisable(GL_BLEND);
}
]=])
gl_case(checked_calls "" [=[
void F() {
  LU_GL_CHECK(glEnable(GL_BLEND));
  bool on = LU_GL_CHECKED(glIsEnabled(GL_BLEND)) == GL_TRUE;
  for (int i = 0; i < 4; ++i) LU_GL_CHECK( glDisable(GL_CLIP_PLANE0 + i));
  LU_GL_CHECK(
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels));
}
]=])
gl_case(call_inside_a_checked_call "lib/source.cpp:2: glIsTexture is not checked" [=[
void F() {
  LU_GL_CHECK(glBindTexture(GL_TEXTURE_2D, glIsTexture(t) ? t : 0));
}
]=])
gl_case(drawing_block "" [=[
void F() {
  LU_GL_CHECK(glColor3ub(1, 2, 3));
  glBegin(GL_LINES);
  glColor3ub(4, 5, 6);
  glVertex2i(0, 0);
  glVertex2i(1, 1);
  LU_GL_CHECK(glEnd());
  LU_GL_CHECK(glColor3ub(255, 255, 255));
}
]=])
gl_case(checked_inside_block "lib/source.cpp:3: glVertex2i is checked between glBegin \\(line 2\\)" [=[
void F() {
  glBegin(GL_LINES);
  LU_GL_CHECK(glVertex2i(0, 0));
  LU_GL_CHECK(glEnd());
}
]=])
gl_case(checked_begin "lib/source.cpp:2: glBegin is checked" [=[
void F() {
  LU_GL_CHECK(glBegin(GL_LINES));
  LU_GL_CHECK(glEnd());
}
]=])
gl_case(unchecked_end "lib/source.cpp:3: glEnd is not checked" [=[
void F() {
  glBegin(GL_LINES);
  glEnd();
}
]=])
gl_case(begin_without_end "lib/source.cpp:2: glBegin with no glEnd after it" [=[
void F() {
  glBegin(GL_LINES);
  glVertex2i(0, 0);
}
]=])
gl_case(end_without_begin "lib/source.cpp:2: glEnd with no glBegin before it" [=[
void F() {
  LU_GL_CHECK(glEnd());
}
]=])
gl_case(callback_between_begin_and_end "" [=[
void TessBegin(GLenum type) { glBegin(type); }
void TessVertex(void* data) { glVertex3dv(static_cast<GLdouble*>(data)); }
void TessEnd() { LU_GL_CHECK(glEnd()); }
]=])
gl_case(callback_after_end "lib/source.cpp:3: glVertex3dv is not checked" [=[
void TessBegin(GLenum type) { glBegin(type); }
void TessEnd() { LU_GL_CHECK(glEnd()); }
void TessVertex(void* data) { glVertex3dv(static_cast<GLdouble*>(data)); }
]=])
gl_case(words_that_are_not_calls "" [=[
// glEnable(GL_BLEND) in a comment; LU_GL_CHECK(glEnd()) is the rule.
/* glDisable(GL_BLEND);
   glBegin(GL_LINES); */
const char* says = "glClear(GL_COLOR_BUFFER_BIT); // \"glFlush()\" /*";
char quote = '"';
void F() {
  SDL_GL_SwapBuffers();
  myglFlush();
  GLenum (*ask)() = glGetError;
  unsigned e = glGetError();
}
]=])
gl_case(code_after_a_comment_ends "lib/source.cpp:2: glFlush is not checked" [=[
/* one comment
   ends here */ glFlush();
]=])
gl_case(glu_calls "lib/source.cpp:5: gluPickMatrix is not checked" [=[
void F() {
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN, nullptr);
  gluDeleteTess(tess);
  gluPickMatrix(x, y, 1.0, 1.0, viewport);
}
]=])
gl_case(escapes_and_brackets "lib/source.cpp:5: glFinish is not checked" [=[
#define MACRO(x) \
  do {           \
  } while (false)
const char* s = "a\\"; int v[2] = {0, 1};
void F() { glFinish(); }
]=])

if(failures)
  list(JOIN failures "\n" shown)
  message(NOTICE "${shown}")
  message(FATAL_ERROR "The OpenGL call check judged cases wrongly")
endif()
message(STATUS "The OpenGL call check judges every case rightly")
