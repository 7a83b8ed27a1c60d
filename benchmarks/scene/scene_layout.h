// The benchmark scene, shared by both renderers: N looping mono sources spread evenly on a
// horizontal circle around a listener at the origin, rendered 800 frames (one 60 Hz update)
// at a time at 48 kHz stereo float.
#pragma once

#include <string>
#include <vector>

namespace scene_bench {

constexpr int kSampleRate = 48000;
constexpr int kFramesPerUpdate = 800;
constexpr int kUpdatesPerSecond = kSampleRate / kFramesPerUpdate;
constexpr float kCircleRadius = 3.0f;

// The looping mono clip every source plays, a file of the project's assets/ folder.
constexpr const char* kSourceFile = "orbit_noise.wav";

struct Position {
  float x, y, z;
};

// Source i of n, at bearing 360 * i / n degrees; listener looks along -Z, +X to the right.
Position source_position(int i, int n);
// The same after `update` updates of a scene whose sources orbit the listener, one turn in
// kOrbitSeconds.
constexpr double kOrbitSeconds = 8.0;
Position moving_source_position(int i, int n, int update);

struct SceneConfig {
  int sources = 64;
  bool room = false;  // room model on (ours) / one shared reverb send (OpenAL)
  // Headphone rendering: ours with HALVO_RENDER=binaural, OpenAL Soft with its HRTF on.
  // Otherwise ours pans (HALVO_RENDER=stereo) and OpenAL's HRTF is off.
  bool binaural = false;
  // The sources orbit the listener (their positions set every update) instead of standing.
  bool moving = false;
  std::string label() const;
};

// The clip as mono float samples, read with libsndfile; empty on failure.
std::vector<float> load_mono_clip(const std::string& path);

}  // namespace scene_bench
