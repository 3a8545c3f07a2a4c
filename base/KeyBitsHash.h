// The hash of a stock key held as a 64-bit number (market type and code
// characters) for the unordered containers. It mixes all eight bytes: the
// standard hash of a 64-bit value keeps only its low half on a 32-bit
// target, which holds the market type and the first two code characters
// alone, so the codes of one market fall into a handful of buckets.
#pragma once
#include <stddef.h>

struct KeyBitsHash
{
    size_t operator()(unsigned long long v) const
    {
        v ^= v >> 31;
        v *= 0xBF58476D1CE4E5B9ULL;
        v ^= v >> 29;
        return (size_t)(v ^ (v >> 32));
    }
};
