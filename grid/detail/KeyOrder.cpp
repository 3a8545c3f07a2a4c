/*
 * Sorts record indexes by computed double keys, pairing each key with its index so that the shared
 * record sorter can move both together.
 */
#include "grid/detail/KeyOrder.h"
#include "base/RecordSort.h"

namespace {

#pragma pack(push, 1)
struct KeyedIndex
{
    double dKey;
    long lIndex;
    long lSpare;
};
#pragma pack(pop)

} // namespace

std::vector<long> OrderByKeys(const std::vector<double>& keys, BOOL bAscending)
{
    std::vector<KeyedIndex> keyed(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keyed[i] = {keys[i], (long)i, 0};
    if (keyed.size() > 1)
    {
        // The sorter works on raw bytes, so it is given the record size, the key's offset 0 and
        // the key's type.
        SortRecordParam param = {keyed.data(), (short)sizeof(KeyedIndex), 0, RECORD_KEY_DOUBLE, 0,
                                 (long)keyed.size() - 1};
        if (bAscending)
            SortRecordsAscending(&param);
        else
            SortRecordsDescending(&param);
    }
    // Keys 5, 2, 9 ascending give 1, 0, 2: each entry is the old index of the record that belongs
    // there.
    std::vector<long> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].lIndex;
    return order;
}
