// FormulaLineRecord: one output line of a formula as the report code keeps
// it: the line's name, a flags word and three numbers the line's listed
// values gave (CExpression::FillFormulaLineRecords).
#pragma once
#include "fw/afx.h"

enum
{
    FORMULA_LINE_RECORD_NAME = 256,   // bytes of the name field, the zero included
};

#pragma pack(push, 1)
struct FormulaLineRecord
{
    char szName[FORMULA_LINE_RECORD_NAME];   // zero-terminated; empty for an anonymous output
    DWORD dwFlags;                           // 0x200000, ORed with the first listed value
    long alValues[3];                        // the second to fourth listed values, truncated
    BYTE reserved[256];                      // zero
};
#pragma pack(pop)
static_assert(sizeof(FormulaLineRecord) == 528, "the report's line record");
