/*
 * Keeps the name and colour of the overlay lines in a constant table and builds from it, on the
 * first request, one shared array of style objects that later requests index. Callers get a
 * pointer into that array, so a change made through it shows wherever the same identifier is used.
 */
#include "chart/trend/EtfLineStyles.h"

namespace {
struct StyleRow
{
    const char* pszName;
    BYTE r, g, b;
};

// The row position is the line identifier, so rows must stay in identifier order: row 0 is the
// price, row 1 the volume, row 26 IOPV.
const StyleRow s_aRows[ETF_LINE_STYLE_COUNT] = {
    {"成交价", 255, 255, 255},   {"成交量", 0, 255, 255},     {"ETF买1", 255, 0, 255},    {"ETF买2", 234, 234, 0},
    {"ETF买3", 174, 0, 174},     {"ETF买4", 0, 255, 255},     {"ETF买5", 0, 0, 255},      {"ETF卖1", 128, 128, 128},
    {"ETF卖2", 128, 128, 0},     {"ETF卖3", 128, 0, 0},       {"ETF卖4", 0, 128, 128},    {"ETF卖5", 0, 0, 128},
    {"股份买1", 0, 0, 255},      {"股份买2", 123, 123, 192},  {"股份买3", 102, 102, 102}, {"股份买4", 255, 0, 0},
    {"股份买5", 255, 173, 91},   {"股份卖1", 60, 179, 113},   {"股份卖2", 255, 255, 0},   {"股份卖3", 0, 255, 0},
    {"股份卖4", 104, 131, 139},  {"股份卖5", 255, 255, 255},  {"ETF卖自动", 0, 128, 0},  {"ETF买自动", 0, 255, 0},
    {"股份买自动", 50, 205, 50}, {"股份卖自动", 108, 108, 108}, {"IOPV", 0, 200, 208},   {"成本线1", 106, 106, 106},
    {"成本线2", 110, 110, 110},
};
} // namespace

LineStyleItem* GetEtfLineStyle(int nId)
{
    // Kind 0, solid, width 1, in no settings list; made on first use.
    static LineStyleItem* s_pStyles = [] {
        static LineStyleItem styles[ETF_LINE_STYLE_COUNT];
        for (int i = 0; i < ETF_LINE_STYLE_COUNT; i++)
        {
            const StyleRow& row = s_aRows[i];
            styles[i].Set(0, RGB(row.r, row.g, row.b), row.pszName, NULL, PS_SOLID, 1);
        }
        return styles;
    }();
    return nId >= 0 && nId < ETF_LINE_STYLE_COUNT ? &s_pStyles[nId] : NULL;
}
