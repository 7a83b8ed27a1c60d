/*
 * Loads a measured HRTF set into plain vectors, reshapes it in memory and writes it out as a
 * netCDF-4 SOFA file. A test may start from kemar_fixture, shorten, pad or thin the set, and end
 * with write_sofa. The steps share one layout: responses run by measurement, then receiver, then
 * tap, and the number of measurements follows from the positions alone. A change to one vector
 * must keep the others and the length in step, since the writer derives its dimensions from them.
 */
#include "sofa_fixture.h"

#include <mysofa.h>
#include <netcdf.h>

#include <algorithm>

namespace halvo_test {

SofaFixture kemar_fixture(const std::string& sofa_path) {
  SofaFixture set;
  int code = 0;
  MYSOFA_HRTF* hrtf = mysofa_load(sofa_path.c_str(), &code);
  // A failed load gives the default set, whose measurements() is 0 and whose sampling rate is 0.
  if (hrtf == nullptr) return set;
  // Must come before the positions are copied: keep_directions reads them as azimuth and
  // elevation, and write_sofa labels them spherical.
  mysofa_tospherical(hrtf);
  set.sampling_rate = hrtf->DataSamplingRate.values[0];
  set.receivers = static_cast<int>(hrtf->R);
  set.length = static_cast<int>(hrtf->N);
  set.positions.assign(hrtf->SourcePosition.values,
                       hrtf->SourcePosition.values + hrtf->SourcePosition.elements);
  set.ir.assign(hrtf->DataIR.values, hrtf->DataIR.values + hrtf->DataIR.elements);
  set.delays.assign(hrtf->DataDelay.values, hrtf->DataDelay.values + hrtf->DataDelay.elements);
  mysofa_free(hrtf);
  return set;
}

void set_length(SofaFixture* set, int length) {
  // Starts as zeros, so padding needs no step of its own: going from 512 taps to 600 copies 512
  // and leaves 88 zeros.
  std::vector<double> ir(static_cast<size_t>(set->measurements()) * set->receivers * length, 0.0);
  const int kept = std::min(length, set->length);
  for (int m = 0; m < set->measurements(); ++m) {
    for (int r = 0; r < set->receivers; ++r) {
      for (int n = 0; n < kept; ++n) {
        // The target index uses the new length, tap() the old one, so set->length may change only
        // after the loops. With two receivers and 512 taps cut to 200, m = 1, r = 1, n = 5 moves
        // from index 1541 to 605.
        ir[(static_cast<size_t>(m) * set->receivers + r) * length + n] = set->tap(m, r, n);
      }
    }
  }
  set->ir = std::move(ir);
  set->length = length;
}

void keep_directions(SofaFixture* set, const std::function<bool(double, double)>& keep) {
  // More delays than receivers means a row per measurement, filtered along with the responses;
  // otherwise the one shared row stays as copied.
  const bool per_measurement = set->delays.size() > static_cast<size_t>(set->receivers);
  SofaFixture out = *set;
  out.positions.clear();
  out.ir.clear();
  if (per_measurement) out.delays.clear();
  const size_t taps = static_cast<size_t>(set->receivers) * set->length;
  for (int m = 0; m < set->measurements(); ++m) {
    if (!keep(set->positions[3 * m], set->positions[3 * m + 1])) continue;
    out.positions.insert(out.positions.end(), &set->positions[3 * m], &set->positions[3 * m + 3]);
    out.ir.insert(out.ir.end(), &set->ir[m * taps], &set->ir[m * taps] + taps);
    if (per_measurement) {
      out.delays.insert(out.delays.end(), &set->delays[m * set->receivers],
                        &set->delays[m * set->receivers] + set->receivers);
    }
  }
  *set = std::move(out);
}

namespace {

// Every netCDF call of the writer returns NC_NOERR or the first failure stops it.
struct Writer {
  int file = -1;
  int status = NC_NOERR;
  // Keeps the first error and ignores later results. The netCDF call given as the argument has
  // already run by then, so write_sofa must test the result itself wherever it has to stop.
  bool ok(int result) {
    if (status == NC_NOERR) status = result;
    return status == NC_NOERR;
  }
  void text(int variable, const char* name, const std::string& value) {
    ok(nc_put_att_text(file, variable, name, value.size(), value.c_str()));
  }
  int variable(const char* name, std::initializer_list<int> dimensions) {
    int id = -1;
    const std::vector<int> dims(dimensions);
    ok(nc_def_var(file, name, NC_DOUBLE, static_cast<int>(dims.size()), dims.data(), &id));
    return id;
  }
};

}  // namespace

bool write_sofa(const std::string& path, const SofaFixture& set) {
  Writer w;
  if (!w.ok(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &w.file))) return false;
  w.text(NC_GLOBAL, "Conventions", "SOFA");
  w.text(NC_GLOBAL, "Version", "1.0");
  w.text(NC_GLOBAL, "SOFAConventions", set.conventions);
  w.text(NC_GLOBAL, "SOFAConventionsVersion", "1.0");
  w.text(NC_GLOBAL, "DataType", set.data_type);
  w.text(NC_GLOBAL, "RoomType", "free field");
  w.text(NC_GLOBAL, "APIName", "halvo reference engine tests");
  w.text(NC_GLOBAL, "APIVersion", "1.0.0");
  w.text(NC_GLOBAL, "Title", "KEMAR, changed for a test");
  const int m = set.measurements();
  const bool per_measurement_delay = set.delays.size() > static_cast<size_t>(set.receivers);
  int i_dim, c_dim, r_dim, e_dim, n_dim, m_dim;
  w.ok(nc_def_dim(w.file, "I", 1, &i_dim));
  w.ok(nc_def_dim(w.file, "C", 3, &c_dim));
  w.ok(nc_def_dim(w.file, "R", static_cast<size_t>(set.receivers), &r_dim));
  w.ok(nc_def_dim(w.file, "E", 1, &e_dim));
  w.ok(nc_def_dim(w.file, "N", static_cast<size_t>(set.length), &n_dim));
  w.ok(nc_def_dim(w.file, "M", static_cast<size_t>(m), &m_dim));
  const int listener = w.variable("ListenerPosition", {i_dim, c_dim});
  const int receiver = w.variable("ReceiverPosition", {r_dim, c_dim, i_dim});
  const int source = w.variable("SourcePosition", {m_dim, c_dim});
  const int emitter = w.variable("EmitterPosition", {e_dim, c_dim, i_dim});
  const int up = w.variable("ListenerUp", {i_dim, c_dim});
  const int view = w.variable("ListenerView", {i_dim, c_dim});
  for (const int v : {listener, receiver, emitter, up, view}) w.text(v, "Type", "cartesian");
  w.text(source, "Type", "spherical");
  w.text(source, "Units", "degree, degree, metre");
  const bool transfer_function = set.data_type == "TF";
  int frequencies = -1, data = -1, imaginary = -1;
  if (transfer_function) {
    // SimpleFreeFieldHRTF: N is a variable of its own (the bins' frequencies).
    frequencies = w.variable("N", {n_dim});
    w.text(frequencies, "Units", "hertz");
    data = w.variable("Data.Real", {m_dim, r_dim, n_dim});
    imaginary = w.variable("Data.Imag", {m_dim, r_dim, n_dim});
  } else {
    data = w.variable("Data.IR", {m_dim, r_dim, n_dim});
  }
  const int rate = w.variable("Data.SamplingRate", {i_dim});
  w.text(rate, "Units", "hertz");
  const int delay = w.variable("Data.Delay", {per_measurement_delay ? m_dim : i_dim, r_dim});
  // Catches a failure in any definition above before values are written; the comma closes the file
  // first, then yields false.
  if (!w.ok(nc_enddef(w.file))) return nc_close(w.file), false;

  const double zero3[3] = {0, 0, 0}, front[3] = {1, 0, 0}, top[3] = {0, 0, 1};
  std::vector<double> ears(static_cast<size_t>(3 * set.receivers), 0.0);
  // Receiver 0 lies on +y, which is left with +x ahead and +z up, receiver 1 opposite it, and
  // further ones at the centre.
  for (int r = 0; r < set.receivers; ++r) ears[3 * r + 1] = r == 0 ? 0.09 : r == 1 ? -0.09 : 0;
  w.ok(nc_put_var_double(w.file, listener, zero3));
  w.ok(nc_put_var_double(w.file, receiver, ears.data()));
  w.ok(nc_put_var_double(w.file, source, set.positions.data()));
  w.ok(nc_put_var_double(w.file, emitter, zero3));
  w.ok(nc_put_var_double(w.file, up, top));
  w.ok(nc_put_var_double(w.file, view, front));
  w.ok(nc_put_var_double(w.file, data, set.ir.data()));
  if (transfer_function) {
    std::vector<double> hz(static_cast<size_t>(set.length));
    // Spaces the bins evenly from 0 to half the sampling rate: 201 bins at 48000 Hz lie 120 Hz
    // apart and end at 24000. It takes at least two bins.
    for (int k = 0; k < set.length; ++k) hz[k] = k * set.sampling_rate / (2.0 * (set.length - 1));
    w.ok(nc_put_var_double(w.file, frequencies, hz.data()));
    const std::vector<double> none(set.ir.size(), 0.0);
    w.ok(nc_put_var_double(w.file, imaginary, none.data()));
  }
  w.ok(nc_put_var_double(w.file, rate, &set.sampling_rate));
  std::vector<double> delays = set.delays;
  // A shared row shorter than the receiver count is filled up with zeros, so a receiver added
  // without a delay gets 0.
  delays.resize(per_measurement_delay ? delays.size() : static_cast<size_t>(set.receivers), 0.0);
  w.ok(nc_put_var_double(w.file, delay, delays.data()));
  const int closed = nc_close(w.file);
  return w.status == NC_NOERR && closed == NC_NOERR;
}

}  // namespace halvo_test
