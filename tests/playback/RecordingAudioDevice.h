#pragma once

// An output device that plays nothing and records every call made on it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/AudioDevice.h"

namespace gmxio {

struct AudioDeviceLog {
  enum class Kind { Open, Prepare, Write, Reset, Close };
  struct Call {
    Kind kind = Kind::Open;
    PcmFormat format;                    // Open
    const std::uint8_t* data = nullptr;  // Prepare
    std::size_t length = 0;              // Prepare
  };

  std::vector<Call> calls;
  int devicesMade = 0;
  int devicesDestroyed = 0;

  // The calls as words, e.g. "reset close open prepare write".
  std::string Sequence() const {
    static const char* const kNames[] = {"open", "prepare", "write", "reset", "close"};
    std::string text;
    for (const Call& call : calls) {
      if (!text.empty()) text += ' ';
      text += kNames[static_cast<int>(call.kind)];
    }
    return text;
  }

  // The last call of a kind; null when there was none.
  const Call* Last(Kind kind) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }
};

class RecordingAudioDevice : public AudioDevice {
 public:
  explicit RecordingAudioDevice(AudioDeviceLog& log) : log_(log) { ++log_.devicesMade; }
  ~RecordingAudioDevice() override { ++log_.devicesDestroyed; }

  bool Open(const PcmFormat& format) override {
    Record(AudioDeviceLog::Kind::Open, format);
    return true;
  }
  bool Prepare(const std::uint8_t* data, std::size_t length) override {
    Record(AudioDeviceLog::Kind::Prepare, PcmFormat(), data, length);
    return true;
  }
  bool Write() override {
    Record(AudioDeviceLog::Kind::Write);
    playing_ = true;
    return true;
  }
  void Reset() override {
    Record(AudioDeviceLog::Kind::Reset);
    playing_ = false;
  }
  void Close() override { Record(AudioDeviceLog::Kind::Close); }
  bool IsPlaying() const override { return playing_; }
  // Nothing ever ends by itself here: a written sound plays until it is reset.
  bool WaitUntilPlayed(std::chrono::milliseconds) override { return !playing_; }

 private:
  void Record(AudioDeviceLog::Kind kind, const PcmFormat& format = PcmFormat(),
              const std::uint8_t* data = nullptr, std::size_t length = 0) {
    AudioDeviceLog::Call call;
    call.kind = kind;
    call.format = format;
    call.data = data;
    call.length = length;
    log_.calls.push_back(call);
  }

  AudioDeviceLog& log_;
  bool playing_ = false;
};

}  // namespace gmxio
