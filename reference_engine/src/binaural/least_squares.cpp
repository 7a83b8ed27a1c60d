#include "least_squares.h"

#include <cmath>

namespace halvo_ref {

bool least_squares_projector(const std::vector<double>& a, int m, int n,
                             const std::vector<double>& weights, double ridge,
                             std::vector<double>* p) {
  const auto at = [&](int row, int col) { return a[static_cast<size_t>(row * n + col)]; };
  const auto weight = [&](int row) { return weights.empty() ? 1.0 : weights[row]; };
  // Normal matrix G = A^T W A + ridge I, then its Cholesky factor L (lower, in place).
  std::vector<double> g(static_cast<size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = 0;
      for (int r = 0; r < m; ++r) sum += at(r, i) * weight(r) * at(r, j);
      g[i * n + j] = g[j * n + i] = sum + (i == j ? ridge : 0.0);
    }
  }
  for (int j = 0; j < n; ++j) {
    double diagonal = g[j * n + j];
    for (int k = 0; k < j; ++k) diagonal -= g[j * n + k] * g[j * n + k];
    if (!(diagonal > 0)) return false;
    g[j * n + j] = std::sqrt(diagonal);
    for (int i = j + 1; i < n; ++i) {
      double sum = g[i * n + j];
      for (int k = 0; k < j; ++k) sum -= g[i * n + k] * g[j * n + k];
      g[i * n + j] = sum / g[j * n + j];
    }
  }
  // Each column r of P solves G x = w_r * (row r of A).
  p->assign(static_cast<size_t>(n * m), 0.0);
  std::vector<double> x(static_cast<size_t>(n));
  for (int r = 0; r < m; ++r) {
    for (int i = 0; i < n; ++i) {  // forward: L y = b
      double sum = weight(r) * at(r, i);
      for (int k = 0; k < i; ++k) sum -= g[i * n + k] * x[k];
      x[i] = sum / g[i * n + i];
    }
    for (int i = n - 1; i >= 0; --i) {  // back: L^T x = y
      double sum = x[i];
      for (int k = i + 1; k < n; ++k) sum -= g[k * n + i] * x[k];
      x[i] = sum / g[i * n + i];
    }
    for (int i = 0; i < n; ++i) (*p)[static_cast<size_t>(i * m + r)] = x[i];
  }
  return true;
}

}  // namespace halvo_ref
