// Switches every ex-rights event of a security on (1) or off (0) for the
// adjustment and hands them to a view, whose chart takes the new states and
// is refreshed: 3 without a view, -1 without a security (the view is still
// refreshed), -2 when the security has no events, 0 when done.
#pragma once
#include "fw/afx.h"

class CWnd;
struct StockEntry;

int LoadExRightsIntoList(CWnd* pView, StockEntry* pEntry, int nKind);
