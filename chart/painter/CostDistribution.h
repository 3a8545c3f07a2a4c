// The moving cost distribution ("成本分布"): for one day bar, the volume of
// the bars before it spread over the price rows each bar covered, counted
// back until the volumes add up to one turnover of the circulating capital,
// in layers by age. The settings block (profile value "MoveCostData" of
// section "UserData"), the program-wide row table and the result live here;
// CFigurePainter computes and paints them (FigurePainterCost.cpp).
#pragma once
#include "fw/FwDefs.h"

enum
{
    COST_LAYERS = 11,
    COST_ROWS = 1000,
    COST_LIST_SIZE = 10,
    COST_DEFAULT_DAYS = 500,
};

// Chart option bits (display options) of the distribution.
enum : DWORD
{
    COST_OPTION_ON_MAIN = 0x200000,     // drawn over the main price figure
    COST_OPTION_SHOW = 0x400000,        // shown at all
    COST_OPTION_FIVE_BANDS = 0x800000,  // five age bands by fifths of the window
    COST_OPTION_LIST_A = 0x1000000,     // layers by list A ("火焰山")
    COST_OPTION_LIST_B = 0x2000000,     // layers by list B ("活跃度")
    COST_OPTION_MODES = 0x3800000,
};

enum
{
    COST_MODE_TRIANGLE = 1,
    COST_MODE_EVEN = 2,
};

#pragma pack(push, 1)
// The settings block, stored whole as a binary profile value (148 bytes,
// int32 little-endian).
struct CostDistributionSettings
{
    long lMode;                         // 1 triangle, 2 even
    long alSpare[4];
    long alDays[COST_LIST_SIZE];        // the settings dialog's day list
    long alListA[COST_LIST_SIZE];       // age thresholds in days of the layers by list A
    long alListB[COST_LIST_SIZE];       // the same for list B
    long lCountA;                       // non-zero entries of list A
    long lCountB;
};
#pragma pack(pop)
static_assert(sizeof(CostDistributionSettings) == 148, "the MoveCostData block");

// The result of the last computation (program-wide).
struct CostDistributionResult
{
    BYTE cValid;                        // 0: nothing to draw
    long lOne;
    long lDayCount;                     // the window when the capital is unknown
    double dMaxRow;                     // largest total row, at least 1
    long lDate;                         // yyyymmdd of the bar; 0 none
    double dProfit;                     // share of the chips at or below the close, 0..1
    long lCloseRow;
    double adShareA[COST_LAYERS];       // percentage per layer of list A (1..count)
    double adShareB[COST_LAYERS];       // percentage per layer of list B (0..count - 1)
};

// The settings block (defaults until a stored block is loaded).
CostDistributionSettings& GetCostDistributionSettings();
// The defaults into the block.
void ResetCostDistributionSettings();
// The stored block of the application profile over the settings: 1 when a
// complete block was read, else 0 (the block unchanged).
int LoadCostDistributionSettings();
// The block to the application profile: 1 when written.
int SaveCostDistributionSettings();

// The distribution's chart option bits (COST_OPTION_SHOW, _ON_MAIN and the
// layering) are kept in the profile beside the block ("MoveCostOptions").
// Load: the stored bits replace those of the display options; 1 when a
// value was stored, else 0 (the options unchanged). Save: 1 when written.
int LoadCostDistributionOptions();
int SaveCostDistributionOptions();
// The bits that the profile keeps.
const DWORD COST_OPTIONS_KEPT = COST_OPTION_ON_MAIN | COST_OPTION_SHOW | COST_OPTION_MODES;

CostDistributionResult& GetCostDistributionResult();
// The row table: COST_LAYERS layers of COST_ROWS rows.
double (*GetCostDistributionTable())[COST_ROWS];
void ClearCostDistributionTable();
