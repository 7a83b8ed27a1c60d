#include "level_plot.h"

#include <cstdio>
#include <fstream>

namespace orbit_demo {

bool plot_levels(const StereoRecording& recording, long window_frames, const PlotMarks& marks,
                 const std::string& png_path, std::string* error) {
  const std::string data_path = png_path.substr(0, png_path.rfind('.')) + ".dat";
  {
    std::ofstream data(data_path);
    data << "# seconds left_dB right_dB\n";
    for (long begin = 0; begin < recording.frames(); begin += window_frames) {
      const StereoLevel level = recording.level(begin, begin + window_frames);
      const double seconds =
          static_cast<double>(begin + window_frames / 2) / recording.sample_rate();
      data << seconds << ' ' << level.left_db << ' ' << level.right_db << '\n';
    }
    if (!data) {
      *error = "cannot write " + data_path;
      return false;
    }
  }

  FILE* gnuplot = popen("gnuplot", "w");
  if (gnuplot == nullptr) {
    *error = "cannot start gnuplot";
    return false;
  }
  std::fprintf(gnuplot,
               "set terminal pngcairo size 1000,420 font 'sans,10'\n"
               "set output '%s'\n"
               "set title 'Orbiting sound object: left and right level'\n"
               "set xlabel 'time (s)'\nset ylabel 'RMS level (dBFS)'\n"
               "set yrange [-70:0]\nset grid\nset key top right\n"
               "set object 1 rect from %g, graph 0 to %g, graph 1 fc rgb '#dddddd' fs solid "
               "noborder behind\n"
               "set label 1 'engine paused' at %g, graph 0.95 center\n"
               "set label 2 '%s' at %g, graph 0.88\n",
               png_path.c_str(), marks.pause_begin_s, marks.pause_end_s,
               (marks.pause_begin_s + marks.pause_end_s) / 2, marks.room ? "room on" : "no room",
               marks.pause_end_s + 0.1);
  for (int q = 0; q < 4; ++q) {
    std::fprintf(gnuplot,
                 "set arrow from %g, graph 0 to %g, graph 1 nohead dt 2 lc rgb '#888888'\n",
                 marks.quarter_s[q], marks.quarter_s[q]);
    std::fprintf(gnuplot, "set label %d '%s' at %g, graph 0.05 center\n", 10 + q,
                 marks.quarter_names[q], (marks.quarter_s[q] + marks.quarter_s[q + 1]) / 2);
  }
  std::fprintf(gnuplot,
               "plot '%s' using 1:2 with lines lw 2 lc rgb '#1f77b4' title 'left', "
               "'' using 1:3 with lines lw 2 lc rgb '#d62728' title 'right'\n",
               data_path.c_str());
  if (pclose(gnuplot) != 0) {
    *error = "gnuplot failed to draw " + png_path;
    return false;
  }
  return true;
}

}  // namespace orbit_demo
