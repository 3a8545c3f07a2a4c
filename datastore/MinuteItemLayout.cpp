/*
 * Finds by linear search how a trend answer type packs its minute items; the pointer returned
 * leads into a constant table, so it stays valid for the whole run.
 */
#include "datastore/MinuteItemLayout.h"

namespace {

// The pieces may fill less than the step: 0x0702 puts 8 + 6 bytes into a 16-byte item.
const MinuteItemLayout s_layouts[] = {
    {0x0301, 16, 156, 8, 1, {{0, 8}, {0, 0}}},     // fields 0, 1
    {0x0302, 16, 156, 8, 1, {{0, 8}, {0, 0}}},
    {0x0303, 16, 20, 8, 1, {{12, 8}, {0, 0}}},     // fields 3, 4
    {0x060B, 16, 20, 4, 1, {{20, 4}, {0, 0}}},     // field 5
    {0x0702, 96, 100, 16, 2, {{0, 8}, {24, 6}}},   // fields 0, 1, 16-bit 24, 26, 28
    {0x0703, 96, 100, 8, 1, {{0, 8}, {0, 0}}},
    {0x0704, 96, 100, 12, 2, {{0, 8}, {32, 4}}},   // fields 0, 1, 8
    {0x0705, 96, 100, 16, 2, {{0, 8}, {24, 6}}},
    {0x0706, 96, 100, 16, 2, {{0, 8}, {12, 8}}},   // fields 0, 1, 3, 4
};

} // namespace

const MinuteItemLayout* FindMinuteItemLayout(WORD wType)
{
    for (const MinuteItemLayout& layout : s_layouts)
        if (layout.wType == wType)
            return &layout;
    return NULL;
}
