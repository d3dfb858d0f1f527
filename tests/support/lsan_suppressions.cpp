// Leaks inside the X11 client libraries, SDL's video back end and Mesa's
// drivers are theirs, not ours: the leak checker of the sanitizer build
// skips them. Built into every test program, so no environment is needed.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11.so\n"
         "leak:libxcb.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libGLX.so\n"
         "leak:libGL.so\n"
         "leak:libGLdispatch.so\n"
         "leak:swrast_dri.so\n"
         "leak:libLLVM\n"
         "leak:libdrm\n"
         "leak:libSDL-1.2.so\n"
         "leak:libasound.so\n"
         "leak:libpulse\n";
}
