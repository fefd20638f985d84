#include "platform/base/same_math.h"

#include <cmath>
#include <cstdint>

namespace trackpaws::same_math {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoOverPi = 0.63661977236758134308;
// pi/2 in two parts: the first holds 33 bits, so a whole number of quarter turns below 2^20
// times it is exact, and the remainder of an angle loses nothing to the subtraction.
constexpr double kHalfPiHigh = 1.57079632673412561417;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;

// sin r and cos r for |r| <= pi/4 by their Taylor series, to r^17 and r^18: the first term
// left out is below 10^-19.
double sin_near_zero(double r) {
  const double r2 = r * r;
  double sum = 0.0;
  for (int n = 17; n >= 3; n -= 2)
    sum = (sum + 1.0) * -r2 / (n * (n - 1));
  return r + r * sum;
}

double cos_near_zero(double r) {
  const double r2 = r * r;
  double sum = 0.0;
  for (int n = 18; n >= 2; n -= 2)
    sum = (sum + 1.0) * -r2 / (n * (n - 1));
  return 1.0 + sum;
}

// sin x, from x less a whole number of quarter turns (each turns sine into cosine, then into
// minus sine, ...), plus `more` quarter turns.
double sine(double x, unsigned more) {
  const double turns = std::floor(x * kTwoOverPi + 0.5);
  const double r = (x - turns * kHalfPiHigh) - turns * kHalfPiLow;  // in [-pi/4, pi/4]
  switch ((static_cast<std::int64_t>(turns) + more) & 3) {
    case 0:
      return sin_near_zero(r);
    case 1:
      return cos_near_zero(r);
    case 2:
      return -sin_near_zero(r);
    default:
      return -cos_near_zero(r);
  }
}

// atan t for any t: halved twice, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), its argument is
// below tan(pi/16) < 0.2 and its series converges within 12 terms.
double atan_of(double t) {
  const bool negative = t < 0.0;
  t = std::fabs(t);
  const bool inverted = t > 1.0;
  if (inverted) t = 1.0 / t;
  for (int halving = 0; halving < 2; ++halving)
    t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double t2 = t * t;
  double series = 0.0;
  for (int n = 12; n >= 0; --n)
    series = 1.0 / (2 * n + 1) - t2 * series;
  double angle = 4.0 * t * series;
  if (inverted) angle = kPi / 2 - angle;
  return negative ? -angle : angle;
}

double atan2_of(double y, double x) {
  if (x > 0.0) return atan_of(y / x);
  if (x < 0.0) return std::signbit(y) ? atan_of(y / x) - kPi : atan_of(y / x) + kPi;
  if (y == 0.0) return std::signbit(x) ? (std::signbit(y) ? -kPi : kPi) : y;
  return y > 0.0 ? kPi / 2 : -kPi / 2;
}

// sqrt(1 - x^2), without the cancellation of 1 - x*x near |x| = 1.
double cosine_of_arcsine(double x) {
  return std::sqrt((1.0 - x) * (1.0 + x));
}
}  // namespace

float sin(float radians) {
  return static_cast<float>(sine(radians, 0));
}

float cos(float radians) {
  return static_cast<float>(sine(radians, 1));
}

float asin(float x) {
  return static_cast<float>(atan2_of(x, cosine_of_arcsine(x)));
}

float acos(float x) {
  return static_cast<float>(atan2_of(cosine_of_arcsine(x), x));
}

float atan2(float y, float x) {
  return static_cast<float>(atan2_of(y, x));
}

}  // namespace trackpaws::same_math
