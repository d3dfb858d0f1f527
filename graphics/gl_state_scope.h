// Saves the OpenGL state that texture making and textured drawing change
// (the 2D texture binding, GL_TEXTURE_2D and GL_BLEND on or off, the blend
// factors, and the unpack alignment and row length) and puts it back when
// it goes out of scope, so no function leaves that state behind for the
// next draw. Made on the stack around the changes; the OpenGL context must
// be current. Main thread only.
#ifndef LUMORA_GRAPHICS_GL_STATE_SCOPE_H
#define LUMORA_GRAPHICS_GL_STATE_SCOPE_H

class LuGLStateScope {
 public:
  LuGLStateScope();
  ~LuGLStateScope();
  LuGLStateScope(const LuGLStateScope&) = delete;
  LuGLStateScope& operator=(const LuGLStateScope&) = delete;

 private:
  int mTexture = 0;
  int mBlendSource = 0;
  int mBlendDestination = 0;
  int mUnpackAlignment = 4;
  int mUnpackRowLength = 0;
  bool mTexturing = false;
  bool mBlending = false;
};

#endif
