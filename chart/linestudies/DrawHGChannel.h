// CDrawHGChannel: the regression channel "回归通道": a regression band
// whose outer lines run on to the right border.
#pragma once
#include "chart/linestudies/DrawHGDLine.h"

class CDrawHGChannel : public CDrawHGDLine
{
public:
    CDrawHGChannel(const RECT& rect, CKqMinuteFigure* pFigure);
    virtual LPCSTR GetSection() const { return "HGChannel"; }

protected:
    virtual DWORD OuterFlags() const { return m_dwStyle; }
};
