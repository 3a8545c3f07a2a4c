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
    // The target window at offset 16, as the 32-bit value of its handle
    // (handles fit 32 bits in both builds).
    void SetTarget(HWND hWnd)
    {
        DWORD dwHandle = (DWORD)(ULONG_PTR)hWnd;
        memcpy(placement, &dwHandle, sizeof(dwHandle));
    }
    HWND GetTarget() const
    {
        DWORD dwHandle;
        memcpy(&dwHandle, placement, sizeof(dwHandle));
        return (HWND)(ULONG_PTR)dwHandle;
    }
    // The placement flags at offset 20 (0xC: at the bottom edge).
    void SetFlags(WORD wFlags) { memcpy(placement + 4, &wFlags, sizeof(wFlags)); }
    WORD GetFlags() const
    {
        WORD wFlags;
        memcpy(&wFlags, placement + 4, sizeof(wFlags));
        return wFlags;
    }
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FormulaDllMessage) == 20, "the DLL's message block");
static_assert(sizeof(DllPopupPlacement) == 44, "the DLL's placement record");
