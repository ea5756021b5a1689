#pragma once

#include <QtGlobal>

#include <cmath>

// Whether a count of device pixels per logical pixel is whole (to within rounding): where
// the display scales by a fraction, a logical edge can fall between two device pixels.
inline bool IsWholeRatio(qreal ratio)
{
    return std::abs(ratio - std::round(ratio)) <= 0.01;
}
