#include "controls/WaveformControllerEvent.h"

wxDEFINE_EVENT(EVT_WAVEFORM_CONTROLLER, WaveformControllerEvent);
