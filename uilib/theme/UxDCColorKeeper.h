// CUxDCColorKeeper: keeps a DC's text and background colours and background
// mode for the life of a painter, which draws with a transparent background.
#pragma once
#include "fw/afxwin.h"

class CUxDCColorKeeper
{
public:
    explicit CUxDCColorKeeper(CDC& dc)
        : m_dc(dc), m_crText(dc.GetTextColor()), m_crBk(dc.GetBkColor()), m_nMode(dc.SetBkMode(TRANSPARENT))
    {
    }
    ~CUxDCColorKeeper()
    {
        m_dc.SetTextColor(m_crText);
        m_dc.SetBkColor(m_crBk);
        m_dc.SetBkMode(m_nMode);
    }

private:
    CDC& m_dc;
    COLORREF m_crText, m_crBk;
    int m_nMode;

    CUxDCColorKeeper(const CUxDCColorKeeper&) = delete;
    CUxDCColorKeeper& operator=(const CUxDCColorKeeper&) = delete;
};
