// PanelCommandInfo: what the right-hand panel's page view hands a small
// table with a panel command (40030-40035) and, as lParam, with
// "PIM_PARENT_MSG": a placement (area a RECT*), a security, or a request
// (area the address of the one-byte request index).
#pragma once
#include "fw/afx.h"

class StockEntry;

struct PanelCommandInfo
{
    int nPanelId = 0;                 // the panel the record is meant for; 0 for a placement
    int nUnused = 0;
    void* pArea = NULL;               // RECT* of a placement, or BYTE* of the request index
    short* pnLengthOut = NULL;        // the byte length of the returned request (0 when none)
    StockEntry* pStock = NULL;        // the security
    CPtrArray* pPackets = NULL;       // further request packets (new[] BYTE), optional
    CDWordArray* pLengths = NULL;     // their lengths, same order
    int nExtra = 0;
    BYTE* pPacket = NULL;             // out: the request the panel returned (new[] BYTE), or null
};

enum
{
    PANEL_FIRST = 40030,
    PANEL_FINANCE = 40030,
    PANEL_ORDER_BOOK = 40031,
    PANEL_PLACING = 40032,
    PANEL_BIG_ORDERS = 40033,
    PANEL_VALUES = 40034,
    PANEL_LAST = 40035,
};
