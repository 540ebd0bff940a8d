#pragma once
#include <QtGlobal>
#include <cmath>

namespace vcl {

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Fixed point with four decimals, as the platform's currency type.
class Currency {
public:
    constexpr Currency() = default;
    static Currency FromScaled(qint64 Scaled) {
        Currency c;
        c.FValue = Scaled;
        return c;
    }
    static Currency FromDouble(double Value) { return FromScaled(std::llround(Value * 10000.0)); }
    qint64 Scaled() const { return FValue; }
    double ToDouble() const { return static_cast<double>(FValue) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.FValue == b.FValue; }
    friend auto operator<=>(Currency a, Currency b) { return a.FValue <=> b.FValue; }

private:
    qint64 FValue = 0;
};

}  // namespace vcl
