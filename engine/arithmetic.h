// The arithmetic of the figures. A `float` field is a single (binary32), a
// `double` field a double (binary64). Every expression is evaluated in
// `long double` (x87 extended, 64-bit significand): stored fields and
// constants enter it widened exactly, and the result is rounded to the
// receiving field by to_single or to_double; later reads see the stored value.
#ifndef AMORTIZE_ENGINE_ARITHMETIC_H_
#define AMORTIZE_ENGINE_ARITHMETIC_H_

#include <cfloat>

namespace amortize {

static_assert(LDBL_MANT_DIG == 64,
              "the figures need x87 extended precision (64-bit significand)");

/// A stored single or double as an operand of an extended expression. The
/// widening is exact; spelling it out keeps every operand visibly extended.
constexpr long double wide(float value) { return static_cast<long double>(value); }
constexpr long double wide(double value) { return static_cast<long double>(value); }

// Constants of the figuring at the precision the figures give them.
inline constexpr long double kZeroSingle = wide(0.0f);
inline constexpr long double kOneSingle = wide(1.0f);
inline constexpr long double kSixSingle = wide(6.0f);
inline constexpr long double kTwelveSingle = wide(12.0f);
inline constexpr long double kHundredSingle = wide(100.0f);
inline constexpr long double kTwelveHundredSingle = wide(1200.0f);
inline constexpr long double kZeroDouble = wide(0.0);
inline constexpr long double kHalfDouble = wide(0.5);
inline constexpr long double kThirtyDouble = wide(30.0);
inline constexpr long double kHundredDouble = wide(100.0);

// The window of a two-digit year y: from kFirstYearOf1900s up it is
// kYearBase1900 + y, below it kYearBase2000 + y (full_year).
inline constexpr long double kFirstYearOf1900s = wide(60.0f);
inline constexpr long double kYearBase1900 = wide(1900.0f);
inline constexpr long double kYearBase2000 = wide(2000.0f);

/// Stores an extended result into a single or a double field. Raises
/// "Overflow" when the result is not finite or out of the field's range.
float to_single(long double value);
double to_double(long double value);

/// The quotient a / b in extended precision; raises "Division by zero" when
/// b is 0.
long double divide(long double a, long double b);

/// floor(x * 100 + 0.5) / 100 in extended precision (100 and 0.5 double
/// constants): exact half cents round up, also for negative values
/// (0.125 -> 0.13, -0.125 -> -0.12).
long double round_to_cents(long double x);

/// A two-digit year as a four-digit one: y + 1900 from 60 up, else y + 2000.
long double full_year(long double y);

}  // namespace amortize

#endif  // AMORTIZE_ENGINE_ARITHMETIC_H_
