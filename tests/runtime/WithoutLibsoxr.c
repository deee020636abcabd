/* Preloaded into a program, makes libsoxr fail to load, as on a system without it: the loader is
 * asked for a library that does not exist instead, and says so through dlerror. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
  void* (*next)(const char*, int) = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  if (file != NULL && strstr(file, "libsoxr") != NULL) file = "libkestrune-test-no-libsoxr.so.0";
  return next(file, mode);
}
