/*
 * Turns a recording into a level picture in two stages: left and right levels go window by window
 * into a text file, then gnuplot draws that file with a script built in memory. The marks shape
 * only the script and leave the data alone. The data file has to be complete and closed before
 * gnuplot starts, hence the inner scope around the stream.
 */
#include "level_plot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "gnuplot_run.h"

namespace orbit_demo {
namespace {

// The picture's script: only the program's own numbers and texts are written into it; the
// output picture and the data file are its arguments ARG1 and ARG2.
std::string plot_script(const PlotMarks& marks) {
  char line[256];
  std::string script =
      "set terminal pngcairo size 1000,420 font 'sans,10'\n"
      "set output ARG1\n"
      "set title 'Orbiting sound object: left and right level'\n"
      "set xlabel 'time (s)'\nset ylabel 'RMS level (dBFS)'\n"
      "set yrange [-70:0]\nset grid\nset key top right\n";
  // Graph coordinates 0 and 1 stretch the rectangle over the plot's full height whatever the
  // yrange, and "behind" keeps it from covering the curves.
  std::snprintf(line, sizeof line,
                "set object 1 rect from %g, graph 0 to %g, graph 1 fc rgb '#dddddd' fs solid "
                "noborder behind\n",
                marks.pause_begin_s, marks.pause_end_s);
  script += line;
  std::snprintf(line, sizeof line, "set label 1 'engine paused' at %g, graph 0.95 center\n",
                (marks.pause_begin_s + marks.pause_end_s) / 2);
  script += line;
  std::snprintf(line, sizeof line, "set label 2 '%s' at %g, graph 0.88\n",
                marks.room ? "room on" : "no room", marks.pause_end_s + 0.1);
  script += line;
  for (int q = 0; q < 4; ++q) {
    std::snprintf(line, sizeof line,
                  "set arrow from %g, graph 0 to %g, graph 1 nohead dt 2 lc rgb '#888888'\n",
                  marks.quarter_s[q], marks.quarter_s[q]);
    script += line;
    // Tags 10 to 13 stay clear of labels 1 and 2, which a reused tag would replace. The last pass
    // reads quarter_s[4], the end of the orbit.
    std::snprintf(line, sizeof line, "set label %d '%s' at %g, graph 0.05 center\n", 10 + q,
                  marks.quarter_names[q], (marks.quarter_s[q] + marks.quarter_s[q + 1]) / 2);
    script += line;
  }
  script +=
      "plot ARG2 using 1:2 with lines lw 2 lc rgb '#1f77b4' title 'left', "
      "'' using 1:3 with lines lw 2 lc rgb '#d62728' title 'right'\n";
  return script;
}

}  // namespace

bool plot_levels(const StereoRecording& recording, long window_frames, const PlotMarks& marks,
                 const std::string& png_path, std::string* error) {
  const std::string data_path = png_path.substr(0, png_path.rfind('.')) + ".dat";
  {
    std::ofstream data(data_path);
    data << "# seconds left_dB right_dB\n";
    // window_frames must be positive, or begin would never reach the end.
    for (long begin = 0; begin < recording.frames(); begin += window_frames) {
      const StereoLevel level = recording.level(begin, begin + window_frames);
      // Each point sits at its window's middle: begin 4800 with a window of 2400 at 48000 Hz gives
      // 6000 / 48000 = 0.125 s.
      const double seconds =
          static_cast<double>(begin + window_frames / 2) / recording.sample_rate();
      data << seconds << ' ' << level.left_db << ' ' << level.right_db << '\n';
    }
    // Pushes buffered text out now, so that a full disk shows in the stream state tested next.
    data.flush();
    if (!data) {
      *error = "cannot write " + data_path + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!run_gnuplot(plot_script(marks), {png_path, data_path}, error)) {
    *error += " (" + png_path + ")";
    return false;
  }
  return true;
}

}  // namespace orbit_demo
