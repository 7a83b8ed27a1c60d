#include "sofa_layout.h"

#include <hdf5.h>

#include <cstring>
#include <mutex>

namespace halvo_ref {
namespace {

// The longest attribute text read: SOFA's conventions and data types are short words.
constexpr size_t kMaxText = 256;

// A global text attribute, fixed-length (as netCDF writes them) or variable-length (as h5py
// may); empty if there is none.
std::string text_attribute(hid_t file, const char* name) {
  if (H5Aexists(file, name) <= 0) return "";
  std::string value;
  const hid_t attribute = H5Aopen(file, name, H5P_DEFAULT);
  const hid_t type = attribute < 0 ? -1 : H5Aget_type(attribute);
  const hid_t space = attribute < 0 ? -1 : H5Aget_space(attribute);
  if (type >= 0 && space >= 0 && H5Tget_class(type) == H5T_STRING &&
      H5Sget_simple_extent_npoints(space) == 1) {
    const hid_t memory = H5Tcopy(H5T_C_S1);
    if (H5Tis_variable_str(type) > 0) {
      char* text = nullptr;
      if (H5Tset_size(memory, H5T_VARIABLE) >= 0 && H5Aread(attribute, memory, &text) >= 0 &&
          text != nullptr) {
        value.assign(text, strnlen(text, kMaxText));
        H5free_memory(text);
      }
    } else if (const size_t size = H5Tget_size(type); size > 0 && size <= kMaxText) {
      value.assign(size, '\0');
      if (H5Tset_size(memory, size) < 0 || H5Aread(attribute, memory, &value[0]) < 0) value.clear();
    }
    H5Tclose(memory);
  }
  if (space >= 0) H5Sclose(space);
  if (type >= 0) H5Tclose(type);
  if (attribute >= 0) H5Aclose(attribute);
  value.resize(strnlen(value.c_str(), value.size()));
  return value;
}

// The size of a netCDF dimension: the one-dimensional dataset of its name.
long dimension(hid_t file, const char* name) {
  if (H5Lexists(file, name, H5P_DEFAULT) <= 0) return -1;
  const hid_t dataset = H5Dopen2(file, name, H5P_DEFAULT);
  if (dataset < 0) return -1;
  long size = -1;
  const hid_t space = H5Dget_space(dataset);
  hsize_t extent[1] = {0};
  if (space >= 0 && H5Sget_simple_extent_ndims(space) == 1 &&
      H5Sget_simple_extent_dims(space, extent, nullptr) == 1) {
    size = static_cast<long>(extent[0]);
  }
  if (space >= 0) H5Sclose(space);
  H5Dclose(dataset);
  return size;
}

}  // namespace

bool read_sofa_layout(const std::string& path, SofaLayout* layout) {
  // The HDF5 library Debian ships is built without thread safety; its error stack printing is
  // off while the file is read (a file that is not HDF5 is an answer here, not an error), and
  // put back as it was for whoever else in the process uses the library.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  H5E_auto2_t printer = nullptr;
  void* printer_data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &printer, &printer_data);
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  SofaLayout out;
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file >= 0) {
    out.conventions = text_attribute(file, "SOFAConventions");
    out.data_type = text_attribute(file, "DataType");
    out.receivers = dimension(file, "R");
    H5Fclose(file);
  }
  H5Eset_auto2(H5E_DEFAULT, printer, printer_data);
  if (out.conventions.empty()) return false;
  *layout = std::move(out);
  return true;
}

std::string sofa_layout_refusal(const SofaLayout& layout) {
  const bool impulse_responses = layout.conventions == "SimpleFreeFieldHRIR";
  const bool two_ears = layout.receivers == 2;
  if (impulse_responses && two_ears) return "";
  std::string what = "a " + layout.conventions + " set";
  if (!layout.data_type.empty()) what += " (DataType " + layout.data_type + ")";
  if (layout.receivers >= 0) {
    what += " of " + std::to_string(layout.receivers) +
            (layout.receivers == 1 ? " receiver" : " receivers");
  }
  return what +
         "; the engine renders SimpleFreeFieldHRIR sets (impulse responses, DataType FIR) of "
         "two receivers, the ears";
}

}  // namespace halvo_ref
