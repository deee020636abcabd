#pragma once

#include <array>
#include <cstddef>

namespace gmxio {

// Build quality enumerations: each enumerator's value is the number itself.
enum GMXCHANNEL { GMXCHANNEL_MONO = 1, GMXCHANNEL_STEREO = 2 };
enum GMXSAMPLESPERSEC {
  GMXSAMPLESPERSEC_11025 = 11025,
  GMXSAMPLESPERSEC_22050 = 22050,
  GMXSAMPLESPERSEC_44100 = 44100
};
enum GMXSAMPLEBIT { GMXSAMPLEBIT_8 = 8, GMXSAMPLEBIT_16 = 16 };

// The qualities a design is built at, in the order they are offered: the window's Build Quality
// dialog, the settings file and the command line's --channels, --rate and --bits all take their
// choices from these lists.
class BuildQuality {
 public:
  static constexpr std::array<GMXCHANNEL, 2> kChannels = {GMXCHANNEL_MONO, GMXCHANNEL_STEREO};
  static constexpr std::array<GMXSAMPLESPERSEC, 3> kRates = {
      GMXSAMPLESPERSEC_11025, GMXSAMPLESPERSEC_22050, GMXSAMPLESPERSEC_44100};
  static constexpr std::array<GMXSAMPLEBIT, 2> kBits = {GMXSAMPLEBIT_8, GMXSAMPLEBIT_16};

  // The entry of value in list, or fallback when it is not one.
  template <typename T, std::size_t N>
  static constexpr int IndexOf(const std::array<T, N>& list, int value, int fallback = -1) {
    for (std::size_t i = 0; i < N; ++i) {
      if (static_cast<int>(list[i]) == value) return static_cast<int>(i);
    }
    return fallback;
  }
  template <typename T, std::size_t N>
  static constexpr bool Has(const std::array<T, N>& list, int value) {
    return IndexOf(list, value) >= 0;
  }
  static constexpr bool IsValid(int channels, int samplesPerSecond, int bitsPerSample) {
    return Has(kChannels, channels) && Has(kRates, samplesPerSecond) && Has(kBits, bitsPerSample);
  }
};

}  // namespace gmxio
