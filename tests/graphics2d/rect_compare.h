// Rectangles compared and printed whole in expectations.
#pragma once

#include <ostream>

#include "runtime/base/rect.h"

// Found by argument lookup: CRect lives in the global namespace.
inline bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
