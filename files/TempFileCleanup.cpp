/*
 * Keeps a fixed table of temporary paths that a SIGINT or SIGTERM handler unlinks before passing
 * the signal on. Add installs both handlers once and claims a free slot by compare-and-swap, and
 * Remove clears it. The handler only reads the atomic slots and calls unlink, so registering and
 * the signal need no lock.
 */
#include "files/TempFileCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace gmxio {

namespace {

constexpr int kSlotCount = 512;  // more than a batch keeps waiting at once
constexpr int kSignals[] = {SIGINT, SIGTERM};

// Lock-free, so the handler may read them.
std::atomic<const char*> g_slots[kSlotCount];
struct sigaction g_previous[2];

int SignalIndex(int sig) {
  return sig == SIGINT ? 0 : 1;
}

void OnSignal(int sig) {
  // Saved because unlink inside the handler may change errno under the interrupted code.
  const int savedErrno = errno;
  for (std::atomic<const char*>& slot : g_slots) {
    if (const char* path = slot.load()) ::unlink(path);
  }
  const struct sigaction& previous = g_previous[SignalIndex(sig)];
  // An ignored signal only removes the files, and the process goes on.
  if (previous.sa_handler == SIG_IGN) {
    errno = savedErrno;
    return;
  }
  if (previous.sa_handler == SIG_DFL) {
    // End the way the signal would have ended the process.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = savedErrno;
    return;
  }
  errno = savedErrno;
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(sig, nullptr, nullptr);
  } else {
    previous.sa_handler(sig);
  }
}

void InstallHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    static_assert(std::atomic<const char*>::is_always_lock_free, "the handler reads the slots");
    for (const int sig : kSignals) {
      struct sigaction action {};
      action.sa_handler = &OnSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      ::sigaction(sig, &action, &g_previous[SignalIndex(sig)]);
    }
  });
}

}  // namespace

int TempFileCleanup::Add(const char* path) {
  InstallHandlers();
  for (int i = 0; i < kSlotCount; ++i) {
    const char* empty = nullptr;
    // Only a null slot is taken, so two threads never claim the same one.
    if (g_slots[i].compare_exchange_strong(empty, path)) return i;
  }
  return -1;
}

void TempFileCleanup::Remove(int slot) {
  if (slot >= 0 && slot < kSlotCount) g_slots[slot].store(nullptr);
}

}  // namespace gmxio
