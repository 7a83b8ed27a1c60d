// The README's material table is the engine's: every code, name and coefficient as the engine
// holds them (and transparent absorbs everything in every band).
#include <gtest/gtest.h>

#include "halvo_reference.h"
#include "room/materials.h"
#include "room_theory.h"

namespace room_test {
namespace {

TEST(MaterialsTable, TheReadmeTableIsTheEnginesTable) {
  std::string error;
  const std::vector<MaterialRow> rows = readme_materials(HALVO_REF_README, &error);
  ASSERT_EQ(rows.size(), static_cast<size_t>(HALVO_REF_MATERIAL_COUNT)) << error;
  for (int code = 0; code < HALVO_REF_MATERIAL_COUNT; ++code) {
    const MaterialRow& row = rows[static_cast<size_t>(code)];
    const halvo_ref::Material* material = halvo_ref::material(code);
    ASSERT_NE(material, nullptr) << code;
    EXPECT_EQ(row.code, code);
    EXPECT_EQ(row.name, material->name) << code;
    for (int b = 0; b < kBands; ++b) {
      EXPECT_FLOAT_EQ(static_cast<float>(row.absorption[static_cast<size_t>(b)]),
                      material->absorption[b])
          << row.name << " at " << kCentres[static_cast<size_t>(b)] << " Hz";
      if (code == HALVO_REF_MATERIAL_TRANSPARENT) {
        EXPECT_EQ(material->absorption[b], 1.0f);
      }
    }
  }
  EXPECT_EQ(halvo_ref::material(HALVO_REF_MATERIAL_COUNT), nullptr);
  EXPECT_EQ(halvo_ref::material(-1), nullptr);
}

}  // namespace
}  // namespace room_test
