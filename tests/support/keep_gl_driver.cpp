// Keeps Mesa's software driver loaded until the process ends, so that the
// leak checker can still name it when it reports the driver's own
// allocations (which lsan_suppressions.cpp then suppresses). Without this the
// driver is unloaded when the GL context goes and its leaks show up as
// "<unknown module>".
#include <dlfcn.h>

namespace {
struct KeepGLDriver {
  KeepGLDriver() {
    const char* drivers[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "swrast_dri.so"};
    for (const char* d : drivers)
      if (dlopen(d, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE)) break;
  }
} gKeepGLDriver;
}  // namespace
