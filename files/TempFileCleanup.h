#pragma once

namespace gmxio {

// Removes named temporary files when the process is stopped by SIGINT or SIGTERM, so an
// interrupted write leaves nothing behind. A handler installed before the first Add (a program's
// own) still runs after the removal; with the default action the process then ends by the same
// signal. Safe to use from several threads at once.
class TempFileCleanup {
 public:
  // Registers path (which must stay valid until Remove) and returns its slot, or -1 when all
  // slots are taken (the file is then not removed on a signal).
  static int Add(const char* path);
  // Forgets the slot Add returned (does nothing for -1).
  static void Remove(int slot);
};

}  // namespace gmxio
