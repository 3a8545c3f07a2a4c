// The big-order levels: the range of trade sizes the big-order tables list,
// in hundreds of lots, kept program-wide in the profile ([UserData]
// MassClassBegin / MassClassEnd, 4 and 8 by default). Valid levels satisfy
// 4 <= begin < end <= 30000.
#pragma once
#include "fw/afx.h"

struct MassLevels
{
    short nBegin = 4;
    short nEnd = 8;
};

enum
{
    MASS_LEVEL_MIN = 4,
    MASS_LEVEL_MAX = 30000,
};

// The texts of a refused range (caption "错误").
extern const char g_szMassRangeError[];   // outside 4-30000
extern const char g_szMassOrderError[];   // the end not above the begin

// Null when the range is valid, else the text that refuses it.
LPCSTR CheckMassLevels(long lBegin, long lEnd);
// The profile's levels; values of a damaged profile that make no valid
// range read as 4 and 8.
MassLevels ReadMassLevels();
void WriteMassLevels(const MassLevels& levels);
