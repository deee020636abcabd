/* A C99 program against an installed libkestrune (built by tools/check-install.sh through
 * pkg-config, shared and static). Usage: UseInstalledLibrary DESIGN > PCM
 * Writes the design's PCM at stereo, 44100 Hz, 16 bits to standard output and checks the rest of
 * the interface on the way; exits 1 with a reason on the first surprise. */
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
  const kst_format format = {2, 44100, 16};
  size_t size = 0;
  unsigned char* pcm = NULL;
  kst_status status;

  if (argc != 2) return failed("usage", KST_ERROR_NULL_ARGUMENT);
  status = kst_design_read_file(argv[1], &design);
  if (status != KST_OK) return failed(argv[1], status);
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
  status = kst_generate("laser", 7, &made);
  if (status != KST_OK) return failed("generate", status);
  if (kst_generate("coin", 7, &made) != KST_ERROR_UNKNOWN_CATEGORY) {
    return failed("an unknown category was made", KST_OK);
  }
  if (kst_design_write(made, NULL, 0, &size) != KST_OK || size < 12) {
    return failed("design size", KST_OK);
  }
  if (strlen(kst_version()) < 5) return failed("version", KST_OK);

  kst_design_free(made);
  kst_design_free(varied);
  kst_design_free(design);
  free(pcm);
  return 0;
}
