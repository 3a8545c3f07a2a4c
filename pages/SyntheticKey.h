// Set while the page frame hands a page a key press that stands for a
// command (history recall with Enter, the market shortcuts), so that the
// page can tell it from a key the user pressed.
#pragma once
#include "fw/afx.h"

extern BOOL g_bSyntheticKey;

// Holds g_bSyntheticKey at 1 for its lifetime.
class CSyntheticKeyScope
{
public:
    CSyntheticKeyScope() : m_bOuter(g_bSyntheticKey) { g_bSyntheticKey = TRUE; }
    ~CSyntheticKeyScope() { g_bSyntheticKey = m_bOuter; }

private:
    BOOL m_bOuter;
};
