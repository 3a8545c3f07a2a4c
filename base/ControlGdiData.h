// ControlGdiData: the program-wide record of system colours, brushes and
// fonts from which the control kit draws buttons, menus and bars. Built once
// before the main window exists; not refreshed when system colours change.
#pragma once
#include "fw/afx.h"
#include "fw/afxgdi.h"

// A drawing state: background and text colour with a brush of the background.
struct ControlDrawState
{
    COLORREF crBack;
    COLORREF crText;
    CBrush brBack;
};
struct ControlDrawStateEx
{
    COLORREF crBack;
    COLORREF crText;
    DWORD dwStyle;
    CBrush brBack;
};

class ControlGdiData
{
public:
    ControlGdiData();
    ~ControlGdiData();

    // Measures text height + 2 of the normal and the downward vertical font.
    void MeasureLineHeights();
    // nWhich != 0: the normal font (with its bold and underlined variants);
    // 0: the downward vertical font. 0 when a font cannot be made.
    BOOL ReplaceFont(const LOGFONTA* pLogFont, int nWhich);
    // nWhich == 1 records pOther as the other state table; otherwise copies
    // the nine drawing states of pOther and recreates their brushes.
    void CopyStates(int nWhich, ControlGdiData* pOther);

    HBRUSH m_hbrBtnHighlight;
    HBRUSH m_hbrBtnShadow;
    COLORREF m_crBtnFace, m_crBtnShadow, m_crBtnHighlight, m_crBtnText, m_crWindowFrame;
    COLORREF m_cr3DDkShadow, m_cr3DLight, m_crGrayText, m_crHighlight, m_crHighlightText;
    ControlDrawState m_defaultState;
    ControlDrawStateEx m_aStates[8];
    CBrush m_brBtnFace;
    CBrush m_brHighlight;
    CBrush m_brHalftone;   // checkerboard of face and highlight, or their middle colour
    CBrush m_br3DDkShadow;
    HGDIOBJ m_ahExtra[4];  // further objects, deleted at exit
    CFont m_fontNormal;
    CFont m_fontBold;
    CFont m_fontUnderline;
    CFont m_fontVertDown;  // reading downwards (escapement 2700)
    CFont m_fontVertUp;    // reading upwards (escapement 900)
    BOOL m_bOldNT;         // NT family before version 5
    int m_nBitsPerPixel;
    ControlGdiData* m_pOtherStates;
    int m_nLineHeight;
    int m_nVertLineHeight;

private:
    ControlGdiData(const ControlGdiData&) = delete;
    ControlGdiData& operator=(const ControlGdiData&) = delete;

    void CreateHalftoneBrush();
    void CreateFonts();
    void SetNormalFont(const LOGFONTA& lf);
};

ControlGdiData* GetControlGdiData();
