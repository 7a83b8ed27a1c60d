// Small dense least squares for the renderer's designs (a few dozen unknowns, done at init).
#pragma once

#include <vector>

namespace halvo_ref {

// The n x m matrix P = (A^T W A + ridge * I)^-1 A^T W that maps m observations to the n
// unknowns of the (weighted, ridge-regularised) least-squares fit. A is m x n, row-major;
// weights has m entries (empty: all 1). Row-major n x m in *p; false if the normal matrix is
// not positive definite.
bool least_squares_projector(const std::vector<double>& a, int m, int n,
                             const std::vector<double>& weights, double ridge,
                             std::vector<double>* p);

}  // namespace halvo_ref
