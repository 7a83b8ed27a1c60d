// The late reverb's loop compiled for AVX2/FMA (this file alone has -mavx2 -mfma; x86-64
// builds only); LateReverb runs it only where the processor has both.
#include "room/late_network_loop.h"

namespace halvo_ref {
namespace {

void late_network_avx2(LateNetwork& network, const LateBlock& block) {
  run_late_network(network, block);
}

}  // namespace

const LateKernel kLateNetworkAvx2 = late_network_avx2;

}  // namespace halvo_ref
