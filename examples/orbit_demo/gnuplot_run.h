// Runs gnuplot on a script the program wrote itself, with everything that came from the user
// (file paths) passed as the script's arguments ARG1, ARG2, ... (`gnuplot -c`), never pasted
// into its text: a quote or a semicolon in a path stays part of the path. No shell is involved.
#pragma once

#include <string>
#include <vector>

namespace orbit_demo {

// Writes script to a temporary file, runs `gnuplot -c <that file> arguments...` and removes the
// file. False, with one line in *error (gnuplot not installed, or the last line gnuplot wrote
// on stderr), if gnuplot cannot be started or does not exit 0.
bool run_gnuplot(const std::string& script, const std::vector<std::string>& arguments,
                 std::string* error);

}  // namespace orbit_demo
