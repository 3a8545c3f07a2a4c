// The order of records by a computed key (a column's value that is no
// field of the record): the record indexes sorted by their keys.
#pragma once
#include "fw/afx.h"

#include <vector>

std::vector<long> OrderByKeys(const std::vector<double>& keys, BOOL bAscending);

// The records in that order.
template <class T> void ApplyOrder(std::vector<T>& records, const std::vector<long>& order)
{
    std::vector<T> sorted;
    sorted.reserve(records.size());
    for (long i : order)
        sorted.push_back(records[(size_t)i]);
    records.swap(sorted);
}
