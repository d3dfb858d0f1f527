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
         "leak:libpulse\n"
         // The dynamic loader's records of the libraries the drivers open,
         // and GLib's per-thread data: held only from thread-local storage,
         // which the checker does not scan (below).
         "leak:_dl_map_object_deps\n"
         "leak:add_to_global_resize\n"
         "leak:libglib-2.0.so\n";
}

// The checker does not scan thread-local storage for pointers. Its walk of
// the dynamic thread-local blocks of the libraries Mesa opens read a block
// with a bogus address now and then and crashed the checker at exit ("Tracer
// caught signal 11") after the test had passed. Without that scan, memory
// held only from thread-local storage counts as leaked, which is stricter;
// the main thread's thread_local objects are destroyed before the check.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
