// CDrawGannHexagon: the Gann hexagon "江恩六角", sixteen hexagonal rings
// numbered 1 to 816 in one run from the centre, with twelve month spokes
// and the rays of the start date. Numbers above 720 are not drawn; the
// number of the current price is red; a click on a number cycles its mark.
#pragma once
#include "chart/gann/DrawGannBase.h"

#pragma pack(push, 1)
class CDrawGannHexagon : public CDrawGannBase
{
    DECLARE_DYNCREATE(CDrawGannHexagon)
public:
    CDrawGannHexagon();
    virtual ~CDrawGannHexagon();

    virtual int OpenParamDialog();
    virtual int GetTipText(TipPrompt*, POINT) { return 0; }
    virtual int GetMenuId() { return GANN_HEXAGON_MENU; }
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int ClickAt(int nFlag, POINT point);
    virtual CString GetTitle();
    virtual POINT GetCentre() const;
    virtual void Recalc();

    int SetRing(int nRing, POINT centre, int nRadius, int n, int nFirst, int nCurrent);
    int TakeParams(const GannHexagonParams& params);
    void FillParams(GannHexagonParams* pParams) const;
    const GannHexSide& GetSide(int nRing, int nSide) const { return m_rings[nRing][nSide]; }
    // The label of a number, or null.
    GannHexLabel* FindLabel(int nNumber);
    // Angle and length of the four date rays (i = 0..3) and the two
    // yellow ones (4, 5).
    void GetRay(int i, int* pnAngle, int* pnLength) const;

public:
    GannHexSide m_rings[GANN_RINGS][6];
    long m_nCentreX;
    long m_nCentreY;
    long m_nBaseAngle;
    long m_nRadius;
    long m_nTimeAngle;

private:
    BOOL SetSide(GannHexSide& side, POINT ptStart, POINT ptEnd, int nCount, int nFirst, int nCurrent);
    void DrawRays(HDC hDC, POINT centre);
    void DrawLabel(HDC hDC, const RECT& rectPaint, POINT point, GannHexLabel& label);
    void DrawTextAt(HDC hDC, POINT point, LPCSTR lpszText, RECT* pOut);
};
#pragma pack(pop)

// Degrees to radians as the hexagon reckons them.
const double GANN_RADIANS = 0.017453292519444445;
