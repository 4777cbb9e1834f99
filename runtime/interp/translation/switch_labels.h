#pragma once
// The labels of a Switch that a chain of statements runs, decoded once when
// the chain is made: all integer constants or all text constants, each with
// the place behind its ":" (the chain binds the statement there to its
// operation). An integer or a text then finds where it goes on without leaving
// the operation loop, and without the Switch's shared label cache or the
// chain's statement map. Other values, and labels of other kinds, take the
// Switch's general path.
//
// Once the labels are in, Index() builds what finds one without looking at
// each: integers within a short span by one read of a dense table, others by
// a binary search of the sorted values; texts by a hash of their length and
// end bytes, then one comparison per label of the same hash. Each keeps the
// first of equal labels, as the labels compared in code order would.
#include <cstdint>
#include <cstring>

struct CSwitchLabels {
    static constexpr int kMost = 64;
    static constexpr uint32_t kDenseSpan = 64;  // widest span of integer labels kept dense
    static constexpr uint32_t kTextBuckets = 64;
    const uint8_t* instr = nullptr;  // the Switch
    enum Kind : uint8_t { kNone, kIntegers, kTexts };
    Kind kind = kNone;  // kNone: the labels are matched by the general path
    uint8_t count = 0;
    // Integers: dense when span is not 0 (by value - least, the first label
    // of that value, else count), else sorted (below).
    int32_t least = 0;
    uint32_t span = 0;
    uint8_t dense[kDenseSpan] = {};
    int32_t values[kMost] = {};
    const char* texts[kMost] = {};
    uint32_t lengths[kMost] = {};  // a text of another byte count cannot be equal
    // By label, the code pointer as the Switch leaves it; then (at count)
    // where no label matches: the Default, null when there is none (the
    // block is left, which the general path does).
    const uint8_t* targets[kMost + 1] = {};

    // Integers not dense: the distinct values sorted, each with its first
    // label.
    uint8_t distinct = 0;
    int32_t sorted[kMost] = {};
    uint8_t sortedLabels[kMost] = {};
    // Texts: by hash the first label, and by label the next one of its hash
    // (count: none).
    uint8_t buckets[kTextBuckets] = {};
    uint8_t sameBucket[kMost] = {};

    // Builds the tables from kind, count, values, texts and lengths.
    void Index();

    static uint32_t Bucket(const char* text, std::size_t length) {
        const uint32_t first = static_cast<uint8_t>(text[0]);
        const uint32_t last = length != 0 ? static_cast<uint8_t>(text[length - 1]) : 0u;
        return (static_cast<uint32_t>(length) * 5u + first * 3u + last) & (kTextBuckets - 1);
    }

    // The first label equal to value, else count.
    int Match(int32_t value) const {
        const uint32_t offset = static_cast<uint32_t>(value) - static_cast<uint32_t>(least);
        if (offset < span)
            return dense[offset];
        return span != 0 ? count : SortedMatch(value);
    }
    int SortedMatch(int32_t value) const {
        int low = 0;
        int high = distinct;
        while (low < high) {
            const int middle = (low + high) >> 1;
            if (sorted[middle] < value)
                low = middle + 1;
            else
                high = middle;
        }
        return low < distinct && sorted[low] == value ? sortedLabels[low] : count;
    }
    // Texts compare up to their first zero byte, as the general comparison
    // does; text holds length bytes.
    int Match(const char* text, std::size_t length) const {
        for (int k = buckets[Bucket(text, length)]; k < count; k = sameBucket[k])
            if (lengths[k] == length && std::memcmp(text, texts[k], length) == 0)
                return k;
        return count;
    }
};
