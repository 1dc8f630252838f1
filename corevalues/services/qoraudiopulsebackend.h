#pragma once
// The audio backend over PulseAudio (and PipeWire's PulseAudio service):
// sinks are render endpoints, sources (without monitors) capture endpoints,
// sink inputs and source outputs the sessions of a process.
#include "corevalues/services/qoraudiobackend.h"

// Null when no sound server can be reached.
CQorAudioBackendPtr CreateQorPulseAudioBackend();
