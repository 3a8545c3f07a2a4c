// The keyboard wizard's securities: one range per sub-market of the market
// tables, handed to ZizeDav.dll (operation 0x500) in the order that
// Setting\KeyboardOrder.ini keeps under the current page style's name. A
// sub-market the file does not list is appended to it.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct WizardMarketRange
{
    long lFirst;       // index of the first stock in the table's stock array
    long lCount;       // number of stocks
    CString strText;   // empty
    WORD wMarket;      // the sub-market's market type
    void** ppStocks;   // the table's stock pointer array
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(WizardMarketRange) == 18, "the wizard's market range");

// Builds the list and hands it to the library; nothing without its loader.
// Called at start-up, after each login and market initialisation, and when
// the blocks or former names change.
void RefreshKeyboardWizardData();
