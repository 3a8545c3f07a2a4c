// CCommRelay: hands a page view's security change to the relay window of
// another program (one instance in the program). Without a relay window the
// view alone takes the change.
#pragma once
#include "fw/afxwin.h"
#include "base/StockEntry.h"

class CViewCutPage;

// The record "PIM Comm Data" carries to the relay window (in memory only).
#pragma pack(push, 1)
struct RelayedStockNotice
{
    HWND hMainWnd;
    long lCommand;
    StockEntry* pStock;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(RelayedStockNotice) == 12, "the relay notice is 12 bytes");

class CCommRelay
{
public:
    CCommRelay();

    // Command 13 or 34 for the view's new security: 0 without a view or an
    // entry, or when a relay window exists but no server kind is switched
    // on and option bit 4 is clear. Otherwise the view's linked units take
    // the change (BroadcastStockChange with the flag 1); with a relay
    // window the stock is copied into the relayed stock and sent with
    // "PIM Comm Data" (0 when the thread has no main window).
    int RelayViewRequest(CViewCutPage* pView, int nCommand, StockEntry* pEntry, int nUnused1 = 0,
                         int nUnused2 = 0, LPCSTR lpszUnused = NULL);

    HWND m_hRelayWnd;
    DWORD m_dwOptions;
    BYTE m_acServerKinds[6];
};

enum
{
    RELAY_OPTION_ALWAYS = 4,
};

CCommRelay& GetCommRelay();
// The stock last handed to the relay window.
StockEntry& GetRelayedStock();
