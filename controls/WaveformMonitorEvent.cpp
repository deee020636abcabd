#include "controls/WaveformMonitorEvent.h"

wxDEFINE_EVENT(EVT_WAVEFORM_MONITOR, WaveformMonitorEvent);
