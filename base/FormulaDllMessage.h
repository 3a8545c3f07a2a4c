// The message block that callers hand to the formula-management DLL's
// PimOpenExpress export, and the placement record of the window it shows.
#pragma once
#include "fw/FwDefs.h"
#include <string.h>

#pragma pack(push, 1)
struct FormulaDllMessage
{
    void* pParam;    // the operation's parameter (a CString*, say)
    void* pOwner;    // the requesting window or a DllPopupPlacement
    WORD wCode;      // the operation (0x721, 0x731, 0x900..0x930 ...)
    WORD wReserved;
    void* pData1;
    void* pData2;

    explicit FormulaDllMessage(WORD wOperation = 0)
        : pParam(NULL), pOwner(NULL), wCode(wOperation), wReserved(0), pData1(NULL), pData2(NULL)
    {
    }
    void Clear() { memset(this, 0, sizeof(*this)); }
    WORD TestCode(WORD wMask) const { return (WORD)(wCode & wMask); }
};

// Where the DLL is to show its window.
struct DllPopupPlacement
{
    RECT rect;           // the owner's window rectangle
    BYTE placement[24];  // flags and values, zero unless a caller sets them
    WORD wValue1;
    WORD wValue2;

    DllPopupPlacement() { Clear(); }
    void Clear() { memset(this, 0, sizeof(*this)); }
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaDllMessage) == 20, "the DLL's message block");
static_assert(sizeof(DllPopupPlacement) == 44, "the DLL's placement record");
