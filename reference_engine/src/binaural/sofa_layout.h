// What a SOFA file says it is, read from its own attributes and dimensions with libhdf5 (SOFA
// files are netCDF-4, which is HDF5): libmysofa reports a valid file of another convention only
// with a generic code ("invalid format"), which tells the user nothing they can act on.
#pragma once

#include <string>

namespace halvo_ref {

struct SofaLayout {
  std::string conventions;  // the SOFAConventions attribute, e.g. "SimpleFreeFieldHRTF"
  std::string data_type;    // DataType: "FIR", "TF", "SOS", ...
  long receivers = -1;      // the size of dimension R (-1: none)
};

// False if the file is not HDF5 or carries no SOFAConventions attribute.
bool read_sofa_layout(const std::string& path, SofaLayout* layout);

// Why the engine cannot render a set of this layout, naming what it is and what the engine
// needs (SimpleFreeFieldHRIR, two receivers); empty if the layout is one it renders.
std::string sofa_layout_refusal(const SofaLayout& layout);

}  // namespace halvo_ref
