#pragma once

namespace vcl {

// Report units: 96 per inch, the pixels of a 96 dpi screen.
inline constexpr double fr1in = 96.0;
inline constexpr double fr1cm = fr1in / 2.54;
inline constexpr double fr01cm = fr1cm / 10.0;  // 3.7795 per millimetre

inline constexpr double MmToUnits(double Mm) { return Mm * fr01cm; }
inline constexpr double UnitsToMm(double Units) { return Units / fr01cm; }

}  // namespace vcl
