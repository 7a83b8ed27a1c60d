// Draws left and right levels over time as a PNG with gnuplot.
#pragma once

#include <string>

#include "stereo_levels.h"

namespace orbit_demo {

struct PlotMarks {
  double pause_begin_s;  // the engine is paused from here...
  double pause_end_s;    // ...to here
  bool room;             // the room is on from pause_end_s to the end
  double quarter_s[5];   // quarter q of the orbit spans [q], [q + 1]
  const char* quarter_names[4];
};

// Writes the level series (one point per window_frames) beside png_path as a .dat file and
// runs gnuplot on it. False, with one line in *error, if the data cannot be written or gnuplot
// cannot draw (not installed, the picture's folder not writable).
bool plot_levels(const StereoRecording& recording, long window_frames, const PlotMarks& marks,
                 const std::string& png_path, std::string* error);

}  // namespace orbit_demo
