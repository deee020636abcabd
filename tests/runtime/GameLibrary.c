/* A game's own shared library with libkestrune.a linked into it: it exports its own function,
 * and nothing of the archive's. */
#include <kestrune.h>

__attribute__((visibility("default"))) long game_sound_bytes(const void* bytes, size_t size,
                                                             int rate) {
  kst_design* design = NULL;
  const kst_format format = {2, rate, 16};
  size_t needed = 0;
  kst_status status = kst_design_read(bytes, size, &design);
  if (status == KST_OK) status = kst_render_size(design, &format, &needed);
  kst_design_free(design);
  return status == KST_OK ? (long)needed : -1;
}
