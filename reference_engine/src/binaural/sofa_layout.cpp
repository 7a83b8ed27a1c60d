#include "sofa_layout.h"

#include <netcdf.h>

#include <mutex>

namespace halvo_ref {
namespace {

std::string text_attribute(int file, const char* name) {
  size_t length = 0;
  if (nc_inq_attlen(file, NC_GLOBAL, name, &length) != NC_NOERR || length > 4096) return "";
  std::string value(length, '\0');
  if (nc_get_att_text(file, NC_GLOBAL, name, &value[0]) != NC_NOERR) return "";
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return value;
}

}  // namespace

bool read_sofa_layout(const std::string& path, SofaLayout* layout) {
  // The HDF5 library under netCDF is built without thread safety.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  int file = -1;
  if (nc_open(path.c_str(), NC_NOWRITE, &file) != NC_NOERR) return false;
  SofaLayout out;
  out.conventions = text_attribute(file, "SOFAConventions");
  out.data_type = text_attribute(file, "DataType");
  int dimension = -1;
  size_t receivers = 0;
  if (nc_inq_dimid(file, "R", &dimension) == NC_NOERR &&
      nc_inq_dimlen(file, dimension, &receivers) == NC_NOERR) {
    out.receivers = static_cast<long>(receivers);
  }
  nc_close(file);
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
