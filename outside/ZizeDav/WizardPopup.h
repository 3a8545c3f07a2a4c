// The keyboard wizard's popup: an edit with the typed text and a list of
// matches; Enter or a double click sends the chosen entry to the target
// window with "Compile Drag Data", Esc or focus loss hides the popup. One
// popup, reused.
#pragma once
#include "WizardRecords.h"
#include <string>
#include <vector>

struct WizEntry
{
    int nCode;             // 4096, 4104, 4114
    std::string strText;   // sent as the choice's text (empty for a security)
    WizKey key;
    std::string strLabel;  // shown in the list
};

// Keeps copies of the stock entries of the ranges.
void SetWizardRanges(const WizRange* pRanges, int nCount);
// The top-left corner that keeps a window of cx by cy at (x, y) whole
// inside the area (moved left and up as far as needed, never past the
// area's left or top edge).
POINT PlaceInside(int x, int y, int cx, int cy, const RECT& rcArea);
// Shows the popup above the placement's bottom edge, its right edge at the
// placement's right end, wholly inside the work area; the window.
HWND OpenWizardPopup(const WizPlacement* pPlacement, const char* pszText);
void CloseWizardPopup();
// The next popup sends this choice at once.
void ScriptWizardChoice(int nCode, const char* pszText, WORD wMarket, const char* pszCode);
// The list of the text (exposed for the popup).
std::vector<WizEntry> MatchWizardText(const std::string& strText);
