// IndicatorDropRecord: a choice of the keyboard wizard or an item dropped on
// the K-line page: the item's kind (4, 11, 12 and 14 formulas, 13 a
// security), the window the item belongs to and the item itself (a formula
// for 11, 12 and 14, a stock entry for 13). In memory only.
#pragma once
#include "fw/afx.h"

struct IndicatorDropRecord
{
    long lKind;
    HWND hOwner;
    void* pPayload;
    WORD wSpare;

    IndicatorDropRecord() : lKind(0), hOwner(NULL), pPayload(NULL), wSpare(0) {}
    IndicatorDropRecord(long lKindIn, HWND hOwnerIn, void* pPayloadIn)
        : lKind(lKindIn), hOwner(hOwnerIn), pPayload(pPayloadIn), wSpare(0)
    {
    }
    // Meant for the window: kind, window and item all set, the window that one.
    bool IsForWindow(HWND hWnd) const { return lKind != 0 && hOwner != NULL && pPayload != NULL && hOwner == hWnd; }
};

// Item kinds.
enum
{
    DROP_KIND_MERGE = 4,
    DROP_KIND_FORMULA_ON_PANE = 11,
    DROP_KIND_REPLACE = 12,
    DROP_KIND_SECURITY = 13,
    DROP_KIND_FORMULA = 14,
};

// Choice codes.
enum
{
    DROP_CODE_AT_POINT = 1,
    DROP_CODE_COMBINATION = 4096,
    DROP_CODE_CURRENT_PANE = 4100,
};
