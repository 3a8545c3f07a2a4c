// CBrush: a GDI brush (solid, hatched, pattern, system colour).
#pragma once
#include "fw/GdiObject.h"

class CBitmap;

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)

public:
    static CBrush* PASCAL FromHandle(HBRUSH hBrush);

    CBrush();
    // These create the brush and throw CResourceException when GDI fails.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);   // hatched
    explicit CBrush(CBitmap* pBitmap);      // pattern
    virtual ~CBrush();

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateDIBPatternBrush(HGLOBAL hPackedDIB, UINT nUsage);
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage);
    BOOL CreateSysColorBrush(int nIndex);

    operator HBRUSH() const { return (HBRUSH)(m_hObject); }
    int GetLogBrush(LOGBRUSH* pLogBrush);
};
