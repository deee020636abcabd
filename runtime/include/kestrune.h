/* kestrune.h: render Kestrune noise designs (.gralmix) inside a program, with the same bytes as
 * the editor and kestrune-cli. C99 and C++.
 *
 * Every function that can fail returns a kst_status: KST_OK (0) on success, otherwise a code whose
 * words kst_status_text gives. Designs are values the caller owns; rendering writes only into
 * the caller's buffer and shares nothing but read-only tables built at the first render, so
 * several threads may read, vary, generate and render at once (one design may be rendered by
 * several threads at the same time) and get the bytes one thread alone gets. */
#ifndef KESTRUNE_H
#define KESTRUNE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define KST_API
#elif defined(__GNUC__)
#define KST_API __attribute__((visibility("default")))
#else
#define KST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kst_design kst_design;
typedef int kst_status; /* 0 is success */

enum {
  KST_OK = 0,
  KST_ERROR_NULL_ARGUMENT = 1,    /* a pointer that must be given is NULL */
  KST_ERROR_NOT_DESIGN = 2,       /* the bytes are not a design */
  KST_ERROR_OUT_OF_RANGE = 3,     /* a count or type in the design is out of range */
  KST_ERROR_TRUNCATED = 4,        /* the design ends inside a value */
  KST_ERROR_FILE = 5,             /* the file cannot be read */
  KST_ERROR_TOO_LARGE = 6,        /* the file is larger than a design can be (1 MiB) */
  KST_ERROR_VERSION_TOO_NEW = 7,  /* the design is of a newer format version */
  KST_ERROR_FORMAT = 8,           /* channels, rate or bits not among those supported */
  KST_ERROR_BUFFER_TOO_SMALL = 9, /* the buffer cannot hold the result */
  KST_ERROR_UNKNOWN_CATEGORY = 10,
  KST_ERROR_AMOUNT = 11, /* a variation amount outside 0..1 */
  KST_ERROR_NO_MEMORY = 12,
  KST_ERROR_INTERNAL = 13
};

/* channels 1|2, rate 11025|22050|44100, bits 8|16 (PCM as in the WAV data: 8-bit unsigned with
 * 128 as silence, 16-bit signed little-endian) or 32 (float, native byte order: the 16-bit
 * samples divided by 32768). Frames are interleaved, left first. */
typedef struct kst_format {
  int channels;
  int rate;
  int bits;
} kst_format;

/* Reads design bytes (a .gralmix file's contents). *out is set only on success. */
KST_API kst_status kst_design_read(const void* bytes, size_t size, kst_design** out);
/* Reads a design file (a path in the system's encoding). */
KST_API kst_status kst_design_read_file(const char* path, kst_design** out);
/* Frees a design; NULL is allowed. */
KST_API void kst_design_free(kst_design* design);

/* The number of bytes kst_render writes for this design at this format. */
KST_API kst_status kst_render_size(const kst_design* design, const kst_format* format,
                                   size_t* bytes);
/* Renders the design into buffer, which must hold at least kst_render_size bytes. */
KST_API kst_status kst_render(const kst_design* design, const kst_format* format, void* buffer,
                              size_t size);

/* A variation of the design: the one `kestrune-cli vary IN --count 1 --seed SEED --amount AMOUNT`
 * writes (amount 0..1; the editor's Mutate uses 0.1). */
KST_API kst_status kst_vary(const kst_design* design, uint64_t seed, double amount,
                            kst_design** out);
/* A new design of a category ("pickup", "laser", "explosion", "powerup", "hit", "jump", "blip"):
 * the one `kestrune-cli generate CATEGORY --count 1 --seed SEED` writes. */
KST_API kst_status kst_generate(const char* category, uint64_t seed, kst_design** out);

/* The design's .gralmix bytes. With buffer NULL (or too small) *written receives the size needed
 * (with KST_OK, or KST_ERROR_BUFFER_TOO_SMALL when a buffer was given). */
KST_API kst_status kst_design_write(const kst_design* design, void* buffer, size_t size,
                                    size_t* written);

/* Words for a status, in English; never NULL. */
KST_API const char* kst_status_text(kst_status status);
/* The library's version, "MAJOR.MINOR.PATCH". */
KST_API const char* kst_version(void);

#ifdef __cplusplus
}
#endif

#endif /* KESTRUNE_H */
