/* A game-side use of libkestrune: load a design once, and on every key press play a fresh
 * variation of it, so that a sound heard often never repeats exactly.
 *
 *   play_variations DESIGN.gralmix [--amount A] [--seed S] [--count N] [--wav-dir DIR]
 *
 * The variations are rendered at the rate the audio device runs at (48000 Hz when the system
 * does not say), so nothing converts them on their way out. Keys come from a small SDL window
 * (Escape or closing it quits) or, without a display, from the terminal (Enter plays, q quits);
 * the sound playing is let end. With no audio device (or with --wav-dir) it writes N variations
 * (default 5) as WAV files at 44100 Hz, variation-1.wav ..., into DIR (default ".") instead. */
#include <SDL.h>
#include <kestrune.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Stereo 16-bit; the rate is the device's, or 44100 Hz for WAV files. */
static kst_format format = {2, 44100, 16};

/* Renders a variation of the design with the given seed into a new buffer. */
static unsigned char* render_variation(const kst_design* design, uint64_t seed, double amount,
                                       size_t* size) {
  kst_design* varied = NULL;
  unsigned char* pcm = NULL;
  kst_status status = kst_vary(design, seed, amount, &varied);
  if (status == KST_OK) status = kst_render_size(varied, &format, size);
  if (status == KST_OK) {
    pcm = malloc(*size > 0 ? *size : 1);
    if (pcm == NULL) status = KST_ERROR_NO_MEMORY;
  }
  if (status == KST_OK) status = kst_render(varied, &format, pcm, *size);
  kst_design_free(varied);
  if (status != KST_OK) {
    fprintf(stderr, "play_variations: variation %llu: %s\n", (unsigned long long)seed,
            kst_status_text(status));
    free(pcm);
    return NULL;
  }
  return pcm;
}

static void put_le(unsigned char* at, unsigned long value, int bytes) {
  int i;
  for (i = 0; i < bytes; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

static int write_wav(const char* path, const unsigned char* pcm, size_t size) {
  unsigned char header[44];
  const int block = format.channels * format.bits / 8;
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  memcpy(header, "RIFF", 4);
  put_le(header + 4, (unsigned long)(36 + size), 4);
  memcpy(header + 8, "WAVEfmt ", 8);
  put_le(header + 16, 16, 4);
  put_le(header + 20, 1, 2);
  put_le(header + 22, (unsigned long)format.channels, 2);
  put_le(header + 24, (unsigned long)format.rate, 4);
  put_le(header + 28, (unsigned long)(format.rate * block), 4);
  put_le(header + 32, (unsigned long)block, 2);
  put_le(header + 34, (unsigned long)format.bits, 2);
  memcpy(header + 36, "data", 4);
  put_le(header + 40, (unsigned long)size, 4);
  if (fwrite(header, 1, sizeof header, file) != sizeof header ||
      fwrite(pcm, 1, size, file) != size) {
    fclose(file);
    return 0;
  }
  return fclose(file) == 0;
}

static int write_variations(const kst_design* design, uint64_t seed, double amount, int count,
                            const char* folder) {
  int i;
  for (i = 1; i <= count; ++i) {
    char path[4096];
    size_t size = 0;
    unsigned char* pcm = render_variation(design, seed + (uint64_t)i - 1, amount, &size);
    if (pcm == NULL) return 1;
    snprintf(path, sizeof path, "%s/variation-%d.wav", folder, i);
    if (!write_wav(path, pcm, size)) {
      fprintf(stderr, "play_variations: cannot write %s\n", path);
      free(pcm);
      return 1;
    }
    printf("%s\n", path);
    free(pcm);
  }
  return 0;
}

/* The rate the default output device runs at, as the system tells it (PulseAudio and PipeWire
 * do); 48000 Hz, the rate most devices run at, when it does not. */
static int device_rate(void) {
  int rate = 48000;
#if SDL_VERSION_ATLEAST(2, 24, 0)
  char* name = NULL;
  SDL_AudioSpec spec;
  SDL_zero(spec);
  if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && spec.freq > 0) rate = spec.freq;
  SDL_free(name);
#endif
  return rate;
}

/* Opens the default output device at its own rate and sets the format's rate to it. A rate the
 * library does not render is left to SDL to convert from 48000 Hz. */
static SDL_AudioDeviceID open_device(void) {
  SDL_AudioSpec want, have;
  SDL_AudioDeviceID device;
  SDL_zero(want);
  want.freq = device_rate();
  want.format = AUDIO_S16LSB;
  want.channels = (Uint8)format.channels;
  want.samples = 1024;
  device = SDL_OpenAudioDevice(NULL, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device != 0 && (have.freq < 8000 || have.freq > 192000)) {
    SDL_CloseAudioDevice(device);
    want.freq = 48000;
    device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
  }
  if (device != 0) format.rate = have.freq;
  return device;
}

/* Lets the sound playing end (the queue empties at the device's pace). */
static void let_end(SDL_AudioDeviceID device) {
  while (SDL_GetQueuedAudioSize(device) > 0) SDL_Delay(10);
}

/* Whether keys can come from a window: a desktop's video system, not one that shows nothing. */
static int has_display(void) {
  const char* driver;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  driver = SDL_GetCurrentVideoDriver();
  if (driver != NULL && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0 ||
                         strcmp(driver, "windows") == 0 || strcmp(driver, "cocoa") == 0)) {
    return 1;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

static void play(SDL_AudioDeviceID device, const kst_design* design, uint64_t seed, double amount) {
  size_t size = 0;
  unsigned char* pcm = render_variation(design, seed, amount, &size);
  if (pcm == NULL) return;
  SDL_ClearQueuedAudio(device);
  if (SDL_QueueAudio(device, pcm, (Uint32)size) != 0) {
    fprintf(stderr, "play_variations: %s\n", SDL_GetError());
  }
  free(pcm);
  printf("variation %llu\n", (unsigned long long)seed);
  fflush(stdout);
}

int main(int argc, char** argv) {
  const char* path = NULL;
  const char* wavDir = NULL;
  double amount = 0.1;
  uint64_t seed = 1;
  int count = 5;
  int i;
  kst_design* design = NULL;
  kst_status status;
  SDL_AudioDeviceID device = 0;

  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--amount") == 0 && i + 1 < argc) {
      amount = atof(argv[++i]);
    } else if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = strtoull(argv[++i], NULL, 10);
    } else if (strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      count = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--wav-dir") == 0 && i + 1 < argc) {
      wavDir = argv[++i];
    } else if (path == NULL && argv[i][0] != '-') {
      path = argv[i];
    } else {
      path = NULL;
      break;
    }
  }
  if (path == NULL) {
    fprintf(stderr,
            "usage: play_variations DESIGN.gralmix [--amount A] [--seed S] [--count N] "
            "[--wav-dir DIR]\n");
    return 2;
  }
  status = kst_design_read_file(path, &design);
  if (status != KST_OK) {
    fprintf(stderr, "play_variations: %s: %s\n", path, kst_status_text(status));
    return 1;
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (wavDir == NULL && SDL_Init(SDL_INIT_AUDIO) == 0) device = open_device();
  if (device == 0) {
    int result;
    if (wavDir == NULL) {
      fprintf(stderr, "play_variations: no audio device (%s): writing WAV files\n", SDL_GetError());
    }
    result = write_variations(design, seed, amount, count, wavDir != NULL ? wavDir : ".");
    kst_design_free(design);
    SDL_Quit();
    return result;
  }
  SDL_PauseAudioDevice(device, 0);
  printf("Playing at %d Hz.\n", format.rate);

  if (has_display() && SDL_CreateWindow("Kestrune: press a key", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 360, 120, 0) != NULL) {
    int running = 1;
    SDL_Event event;
    printf("Press a key for a variation, Escape to quit.\n");
    while (running && SDL_WaitEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = 0;
      } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        if (event.key.keysym.sym == SDLK_ESCAPE) {
          running = 0;
        } else {
          play(device, design, seed++, amount);
        }
      }
    }
  } else {
    char line[256];
    printf("No display: press Enter for a variation, q and Enter to quit.\n");
    while (fgets(line, sizeof line, stdin) != NULL && line[0] != 'q') {
      play(device, design, seed++, amount);
    }
  }
  let_end(device);
  SDL_CloseAudioDevice(device);
  kst_design_free(design);
  SDL_Quit();
  return 0;
}
