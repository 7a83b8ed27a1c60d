// A look at the sound server the live output would play on, for halvo-info: whether it answers
// and which sinks it has. It connects as the live output does (never spawning a server) within
// a deadline of its own, and opens no stream, so nothing is heard.
#pragma once

#include <pulse/pulseaudio.h>

#include <string>
#include <vector>

namespace halvo_ref {

struct PulseServer {
  std::string name;          // e.g. "pulseaudio 16.1"
  std::string default_sink;  // empty if the server has none
  std::vector<std::string> sinks;
};

// The server's name and sinks in *server, or false with the reason (the live output's own
// words where it would fail the same way) once `deadline_us` has passed without an answer.
bool probe_pulse_server(pa_usec_t deadline_us, PulseServer* server, std::string* error);

}  // namespace halvo_ref
