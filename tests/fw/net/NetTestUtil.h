// Helpers of the network tests: a byte pattern that shows where data got
// lost or reordered.
#pragma once
#include <windows.h>
#include <vector>

// n bytes whose values depend on the position and the seed.
inline std::vector<char> Pattern(size_t n, unsigned seed)
{
    std::vector<char> data(n);
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; i++)
    {
        x = x * 1103515245u + 12345u;
        data[i] = (char)(x >> 16);
    }
    return data;
}
