// CPen: a GDI pen.
#pragma once
#include "fw/GdiObject.h"

// Offers two ways to get a pen: the constructors with arguments create it at once and throw on
// failure, while a default-constructed object is filled by CreatePen or CreatePenIndirect, which
// report through a BOOL. The HPEN operator only lends m_hObject.
class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)

public:
    static CPen* PASCAL FromHandle(HPEN hPen);

    CPen();
    // These create the pen and throw CResourceException when GDI fails.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush,
        int nStyleCount = 0, const DWORD* lpStyle = NULL);
    virtual ~CPen();

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush,
        int nStyleCount = 0, const DWORD* lpStyle = NULL);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);

    operator HPEN() const { return (HPEN)(m_hObject); }
    int GetLogPen(LOGPEN* pLogPen);
    int GetExtLogPen(EXTLOGPEN* pLogPen);
};
