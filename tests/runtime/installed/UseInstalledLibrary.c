/* A C99 program against an installed libkestrune (built by tools/check-install.sh through
 * pkg-config, shared and static). Usage: UseInstalledLibrary DESIGN RATE > PCM
 * Writes the design's PCM at stereo, RATE Hz, 16 bits to standard output, prints the versions of
 * the header and of the library to standard error, and checks the rest of the interface on the
 * way; exits 1 with a reason on the first surprise. */
#include <kestrune.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failed(const char* what, kst_status status) {
  fprintf(stderr, "UseInstalledLibrary: %s: %s\n", what, kst_status_text(status));
  return 1;
}

int main(int argc, char** argv) {
  kst_design* design = NULL;
  kst_design* varied = NULL;
  kst_design* made = NULL;
  kst_format format = {2, 44100, 16};
  size_t size = 0;
  unsigned char* pcm = NULL;
  double seconds = 0;
  char version[32];
  kst_status status;

  if (argc != 3) return failed("usage", KST_ERROR_NULL_ARGUMENT);
  format.rate = atoi(argv[2]);
  fprintf(stderr, "header %d.%d.%d, library %s (%lu)\n", KST_VERSION_MAJOR, KST_VERSION_MINOR,
          KST_VERSION_PATCH, kst_version(), kst_version_number());
  sprintf(version, "%d.%d.%d", KST_VERSION_MAJOR, KST_VERSION_MINOR, KST_VERSION_PATCH);
  if (strncmp(kst_version(), version, strlen(version)) != 0 ||
      kst_version_number() != KST_VERSION_MAJOR * 10000ul + KST_VERSION_MINOR * 100ul +
                                  KST_VERSION_PATCH) {
    return failed("the library is not of the header's version", KST_OK);
  }

  status = kst_design_read_file(argv[1], &design);
  if (status != KST_OK) return failed(argv[1], status);
  status = kst_design_seconds(design, &seconds);
  if (status != KST_OK || !(seconds > 0)) return failed("seconds", status);
  status = kst_render_size(design, &format, &size);
  if (status != KST_OK || size == 0) return failed("render size", status);
  pcm = (unsigned char*)malloc(size);
  if (pcm == NULL) return failed("malloc", KST_ERROR_NO_MEMORY);
  if (kst_render(design, &format, pcm, size - 1) != KST_ERROR_BUFFER_TOO_SMALL) {
    return failed("a short buffer was taken", KST_OK);
  }
  status = kst_render(design, &format, pcm, size);
  if (status != KST_OK) return failed("render", status);
  if (fwrite(pcm, 1, size, stdout) != size) return failed("write", KST_OK);

  status = kst_vary(design, 7, 0.25, &varied);
  if (status != KST_OK) return failed("vary", status);
  status = kst_generate(kst_category_name(1), 7, &made);
  if (status != KST_OK) return failed("generate", status);
  if (kst_generate("coin", 7, &made) != KST_ERROR_UNKNOWN_CATEGORY) {
    return failed("an unknown category was made", KST_OK);
  }
  if (kst_design_write(made, NULL, 0, &size) != KST_OK || size < 12) {
    return failed("design size", KST_OK);
  }

  kst_design_free(made);
  kst_design_free(varied);
  kst_design_free(design);
  free(pcm);
  return 0;
}
