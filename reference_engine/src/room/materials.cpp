#include "room/materials.h"

#include "halvo_reference.h"

namespace halvo_ref {

const Material* material(int32_t code) {
  // Octave-band absorption coefficients, 125 Hz .. 4 kHz, from R. F. Barron, "Industrial Noise
  // Control and Acoustics" (2003), appendix D, and the same classic table of measured values in
  // F. A. Everest, "Master Handbook of Acoustics"; the row each comes from is in the README.
  // 8 kHz repeats 4 kHz (those tables stop there). Transparent absorbs everything everywhere.
  static constexpr Material kMaterials[HALVO_REF_MATERIAL_COUNT] = {
      {"transparent", {1.00f, 1.00f, 1.00f, 1.00f, 1.00f, 1.00f, 1.00f}},
      {"acoustic ceiling tiles", {0.10f, 0.27f, 0.75f, 0.99f, 0.99f, 0.84f, 0.84f}},
      {"brick, bare", {0.03f, 0.03f, 0.03f, 0.04f, 0.05f, 0.07f, 0.07f}},
      {"brick, painted", {0.01f, 0.01f, 0.02f, 0.02f, 0.02f, 0.03f, 0.03f}},
      {"concrete block, coarse", {0.36f, 0.44f, 0.31f, 0.29f, 0.39f, 0.25f, 0.25f}},
      {"concrete block, painted", {0.10f, 0.05f, 0.06f, 0.07f, 0.09f, 0.08f, 0.08f}},
      {"curtain, heavy", {0.14f, 0.35f, 0.55f, 0.72f, 0.70f, 0.65f, 0.65f}},
      {"fiberglass insulation", {0.17f, 0.55f, 0.80f, 0.90f, 0.85f, 0.80f, 0.80f}},
      {"glass, thin", {0.35f, 0.25f, 0.18f, 0.12f, 0.07f, 0.04f, 0.04f}},
      {"glass, thick", {0.18f, 0.06f, 0.04f, 0.03f, 0.02f, 0.02f, 0.02f}},
      {"grass", {0.50f, 0.50f, 0.50f, 0.50f, 0.50f, 0.50f, 0.50f}},
      {"linoleum on concrete", {0.02f, 0.03f, 0.03f, 0.03f, 0.03f, 0.02f, 0.02f}},
      {"marble", {0.01f, 0.01f, 0.01f, 0.01f, 0.02f, 0.02f, 0.02f}},
      {"metal", {0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f, 0.04f}},
      {"parquet on concrete", {0.04f, 0.04f, 0.07f, 0.06f, 0.06f, 0.07f, 0.07f}},
      {"plaster, rough", {0.14f, 0.10f, 0.06f, 0.05f, 0.04f, 0.03f, 0.03f}},
      {"plaster, smooth", {0.013f, 0.015f, 0.02f, 0.03f, 0.04f, 0.05f, 0.05f}},
      {"plywood panel", {0.28f, 0.22f, 0.17f, 0.09f, 0.10f, 0.11f, 0.11f}},
      {"polished concrete or tile", {0.01f, 0.01f, 0.015f, 0.02f, 0.02f, 0.02f, 0.02f}},
      {"sheetrock", {0.29f, 0.10f, 0.05f, 0.04f, 0.07f, 0.09f, 0.09f}},
      {"water or ice surface", {0.008f, 0.008f, 0.013f, 0.015f, 0.02f, 0.025f, 0.025f}},
      {"wood ceiling", {0.24f, 0.19f, 0.14f, 0.08f, 0.13f, 0.10f, 0.10f}},
      {"wood panel", {0.15f, 0.11f, 0.10f, 0.07f, 0.06f, 0.07f, 0.07f}},
  };
  if (code < 0 || code >= HALVO_REF_MATERIAL_COUNT) return nullptr;
  return &kMaterials[code];
}

}  // namespace halvo_ref
