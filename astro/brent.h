#pragma once
// Brent's minimum search without derivatives (golden sections and parabolic steps).
#include <cmath>

namespace korvel::astro {

// A golden-section search needs about 1.44·log2((b − a)/tolerance) passes; this leaves room for
// parabolic steps and stops a function that never settles (NaN) from holding the caller.
constexpr int kBrentPassLimit = 200;

template <typename F>
double BrentMinimum(double a, double b, double tolerance, F&& f) {
  constexpr double kGolden = 0.3819660112501051;
  constexpr double kPrecision = 1.4901161193847656e-8;
  double v = a + kGolden * (b - a);
  double w = v, x = v;
  double e = 0.0, d = 0.0;
  double fx = f(x);
  double fv = fx, fw = fx;
  for (int pass = 0; pass < kBrentPassLimit; ++pass) {
    const double xm = 0.5 * (a + b);
    const double tol1 = kPrecision * std::fabs(x) + tolerance / 3.0;
    const double tol2 = 2.0 * tol1;
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      // Try a parabola through x, v and w.
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double eOld = e;
      e = d;
      if (std::fabs(p) < std::fabs(0.5 * q * eOld) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = xm >= x ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = (x >= xm ? a : b) - x;
      d = kGolden * e;
    }
    const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0.0 ? tol1 : -tol1);
    const double fu = f(u);
    if (fu <= fx) {
      (u >= x ? a : b) = x;
      v = w; fv = fw;
      w = x; fw = fx;
      x = u; fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w; fv = fw;
        w = u; fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u; fv = fu;
      }
    }
  }
  return x;
}

}  // namespace korvel::astro
