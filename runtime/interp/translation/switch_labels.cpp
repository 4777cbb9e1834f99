// The lookup tables of a Switch's labels (see CSwitchLabels).
#include "runtime/interp/translation/switch_labels.h"

#include <algorithm>
#include <iterator>

void CSwitchLabels::Index() {
    span = 0;
    distinct = 0;
    std::fill(std::begin(buckets), std::end(buckets), count);
    std::fill(std::begin(sameBucket), std::end(sameBucket), count);
    if (kind == kTexts) {
        // Labels hooked in from the last, so that each hash's list runs in
        // code order and the first equal label is met first.
        for (int k = count - 1; k >= 0; --k) {
            uint8_t& head = buckets[Bucket(texts[k], lengths[k])];
            sameBucket[k] = head;
            head = static_cast<uint8_t>(k);
        }
        return;
    }
    if (kind != kIntegers || count == 0)
        return;
    int32_t most = values[0];
    least = values[0];
    for (int k = 1; k < count; ++k) {
        least = std::min(least, values[k]);
        most = std::max(most, values[k]);
    }
    const uint32_t width = static_cast<uint32_t>(most) - static_cast<uint32_t>(least) + 1u;
    if (width != 0 && width <= kDenseSpan) {
        std::fill(std::begin(dense), std::end(dense), count);
        for (int k = count - 1; k >= 0; --k)
            dense[static_cast<uint32_t>(values[k]) - static_cast<uint32_t>(least)] = static_cast<uint8_t>(k);
        span = width;
        return;
    }
    least = 0;
    int order[kMost];
    for (int k = 0; k < count; ++k)
        order[k] = k;
    // Stable: of equal values the first label stays first.
    std::stable_sort(order, order + count, [&](int a, int b) { return values[a] < values[b]; });
    for (int k = 0; k < count; ++k) {
        const int label = order[k];
        if (distinct != 0 && sorted[distinct - 1] == values[label])
            continue;
        sorted[distinct] = values[label];
        sortedLabels[distinct] = static_cast<uint8_t>(label);
        ++distinct;
    }
}
