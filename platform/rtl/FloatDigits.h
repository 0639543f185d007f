#pragma once
// The leading decimal digits of a floating-point value, the raw material of every
// number-to-text conversion (FloatToStr, FloatToStrF, FormatFloat …).
//
// A value's first 41 significant digits are what the conversions round again to the 18 or
// fewer digits they show: 41 digits correctly rounded (halves to even, as the C library's
// "%.40Le" gives them) are exact enough that the second rounding gives the correctly rounded
// result. Two ways give the same digits: the C library's formatting, which handles every
// value but is slow (it formats in multiple precision), and integer arithmetic on the value's
// 64-bit significand, which covers every value from about 1e-19 to 1.8e19 (anything a grid
// or an edit shows in practice) at a fraction of the cost.

namespace FloatDigits {

constexpr int Count = 41;

// value = D.DDD… × 10^Exponent, Digits[0] the first significant digit (never '0').
struct TDecimal {
  char Digits[Count];
  int Exponent;
};

// The digits of a finite value greater than zero through integer arithmetic, the first
// `needed` of them (the rest of Digits is unspecified); false (and `out` untouched) when the
// value lies outside the range that arithmetic covers.
bool FromSignificand(long double value, TDecimal& out, int needed = Count);

// The digits of any finite value greater than zero through the C library.
void FromPrintf(long double value, TDecimal& out);

// The first `needed` digits of any finite value greater than zero, the fast way where it
// applies.
inline void Of(long double value, TDecimal& out, int needed = Count) {
  if (!FromSignificand(value, out, needed)) FromPrintf(value, out);
}

} // namespace FloatDigits
