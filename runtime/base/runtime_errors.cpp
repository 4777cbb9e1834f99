/*
 * Builds a code-and-meaning table from TW_RUNTIME_ERRORS and checks at compile time that the codes
 * strictly rise. It then looks a code up by binary search, which that order makes valid.
 */
#include "runtime/base/runtime_errors.h"

#include <algorithm>
#include <iterator>

namespace {

struct CRuntimeErrorRow {
    int32_t code;
    const char* meaning;
};

constexpr CRuntimeErrorRow kRows[] = {
#define TW_RUNTIME_ERROR_ROW(name, code, text) {code, text},
    TW_RUNTIME_ERRORS(TW_RUNTIME_ERROR_ROW)
#undef TW_RUNTIME_ERROR_ROW
};

// Rising codes: a code listed twice, or out of order, fails the build.
constexpr bool CodesRise() {
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i].code <= kRows[i - 1].code)
            return false;
    return true;
}
static_assert(CodesRise(), "TW_RUNTIME_ERRORS: list each code once, in rising order");

}  // namespace

const char* RuntimeErrorMeaning(int32_t code) {
    // lower_bound finds the first row whose code is not below the one asked for. The equality test
    // then turns a gap, such as code 3, into null.
    const auto* row = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                       [](const CRuntimeErrorRow& r, int32_t c) { return r.code < c; });
    return row != std::end(kRows) && row->code == code ? row->meaning : nullptr;
}
