// CUxColorButton: a CUxButton that picks a colour. Its drop-down is the
// colour popup menu, its icon shows the current colour, and the popup's
// custom button opens a colour dialog. Every colour notification goes on
// to the parent with the button's cookie.
#pragma once
#include "uilib/theme/UxButton.h"

class CUxColorButton : public CUxButton
{
    DECLARE_DYNCREATE(CUxColorButton)

public:
    CUxColorButton();
    virtual ~CUxColorButton();

    virtual void OnClick(bool bSelectAny, bool bDropDownPart);
    virtual bool TrackButtonMenu(bool bSelectAny);
    virtual bool HasDropDownMenu() const { return true; }
    virtual void RenderButton(CDC& dc, bool bTransparent);
    // A 16 x 16 icon of the current colour; *pbOwned when the caller must
    // destroy it.
    virtual void GenerateColorIcon(HICON* phIcon, bool* pbOwned);

    CString m_sBtnTextColorDefault;
    CString m_sBtnTextColorCustom;
    bool m_bEnableBtnColorDefault;
    bool m_bEnableBtnColorCustom;
    bool m_bUseStdColorDlg;
    COLORREF m_clrDefault;
    COLORREF m_clrSelected;
    LPARAM m_lParamCookie;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The custom button of the popup: a colour dialog on the current colour.
    void OnCustomColor(LPARAM lParam);
};
