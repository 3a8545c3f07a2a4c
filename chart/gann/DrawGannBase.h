// CDrawGannBase: the common part of the Gann tools, figures that a Gann page
// shows over its whole rectangle: a 20-pixel title bar, zoom in ten-percent
// steps (5 to 20), dragging the drawing inside its rectangle, the start
// price, factor, decimals and start date, and colours from the display
// settings. The tools keep nothing in the archive.
#pragma once
#include "chart/gann/GannRecords.h"
#include "chart/objects/KqDrawObj.h"

class CDC;
class CFont;
struct TipPrompt;

#pragma pack(push, 1)
class CDrawGannBase : public CKqDrawObj
{
    DECLARE_DYNCREATE(CDrawGannBase)
public:
    CDrawGannBase();
    virtual ~CDrawGannBase();

    // The whole rectangle.
    virtual void GetToolClientRect(RECT* pOut) const;
    // Fills the exchange record and has the owning view open the dialog;
    // 1 when a value changed.
    virtual int OpenParamDialog();
    virtual int OnButtonDown(POINT point);
    virtual int OnDoubleClick(POINT point);
    virtual int OnButtonUp();
    virtual int OnToolMouseMove(POINT point);
    // Fills the tip's key and text for the point; 1 when there is a tip.
    virtual int GetTipText(TipPrompt* pTip, POINT point);
    virtual int GetMenuId();
    virtual void Draw(CDC* pDC, int nA, int nB);
    virtual int ClickAt(int nFlag, POINT point);
    virtual CString GetTitle();
    virtual POINT GetCentre() const;
    virtual void Recalc();
    virtual void DrawTitleBar(CDC* pDC);

    void SetLayout(const RECT& rect);
    // 1 when nothing is to be done (up to date or no room); else marks the
    // numbers up to date and answers 0.
    int NeedsRecalc();
    void Zoom(BOOL bIn);
    int Shift(POINT delta, BOOL bResetOffset, BOOL bResetZoom);
    CRect GetScaledRect() const;
    void FillBackground(CDC* pDC);
    // The owning view redraws the tool.
    void Redraw();

public:
    long m_nZoom;
    POINT m_ptOffset;
    float m_fFactor;
    float m_fStartPrice;
    short m_nDecimals;
    long m_nCalculated;
    long m_lStartDate;
    long m_lStartTime;
    long m_nDragging;
    POINT m_ptAnchor;
    RECT m_rectTitle;
    CFont* m_pFont;
    COLORREF m_crText;
    COLORREF m_crBack;
    COLORREF m_crLine;
    COLORREF m_crCross;
    COLORREF m_crDiagonal;
    COLORREF m_crCentre;
    COLORREF m_crSelected;
    RECT m_rectClient;     // the whole rectangle less the title strip

protected:
    // A new font for the tool from a logical font (the old one goes).
    void ReplaceFont(const LOGFONT& logFont);
};
#pragma pack(pop)

// Display-settings members the tools use.
COLORREF GannColorOf(int nPlace, COLORREF crDefault);
BOOL GannLogFontOf(int nPlace, LOGFONT* pOut);

enum
{
    GANN_COLOR_BACK = 15,       // "背景"
    GANN_COLOR_RISE = 17,       // "上涨"
    GANN_COLOR_FALL = 18,       // "下跌"
    GANN_COLOR_VLINE = 29,      // "竖线"
    GANN_COLOR_FIXED_TEXT = 36, // "固定文本"
    GANN_COLOR_NAME_TEXT = 37,  // "名称文本"
    GANN_FONT_AXIS = 22,        // "横向坐标"
    GANN_FONT_TITLE = 25,       // "图元顶部标题"
};
