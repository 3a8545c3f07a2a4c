// CUxBarColorButton: a toolbar button that picks a colour. Its drop-down is
// the colour popup menu, its icon shows the selected colour, and delivering
// it sends the colour (never a command) to the bar's command target.
#pragma once
#include "uilib/docking/UxBarButton.h"

class CUxPopupColorMenuWnd;

enum { UXBCB_ICON_SQUARE = 0, UXBCB_ICON_FRAME = 1, UXBCB_ICON_LETTER = 2 };

class CUxBarColorButton : public CUxBarButton
{
    DECLARE_DYNCREATE(CUxBarColorButton)

public:
    CUxBarColorButton();
    CUxBarColorButton(CUxToolControlBar* pBar, UINT nCmdID, UINT nStyle, COLORREF clrSelected,
        COLORREF clrDefault, LPARAM lParamCookie, bool bEnableBtnColorDefault = true,
        bool bEnableBtnColorCustom = true, LPCTSTR lpszBtnTextColorDefault = NULL,
        LPCTSTR lpszBtnTextColorCustom = NULL, int nIconStyle = UXBCB_ICON_SQUARE);
    virtual ~CUxBarColorButton();

    virtual void OnSyncIcon();
    virtual COLORREF GetColor(bool bSelected = true) const { return bSelected ? m_clrSelected : m_clrDefault; }
    virtual void SetColor(COLORREF clr, bool bSelected = true);
    virtual LPARAM GetLParamCookie() const { return m_lParamCookie; }
    virtual void SetLParamCookie(LPARAM lParamCookie) { m_lParamCookie = lParamCookie; }
    virtual bool IsEnabledBtnColorDefault() const { return (m_nOptions & 0x01) != 0; }
    virtual void EnableBtnColorDefault(bool bEnable = true);
    virtual bool IsEnabledBtnColorCustom() const { return (m_nOptions & 0x02) != 0; }
    virtual void EnableBtnColorCustom(bool bEnable = true);
    virtual CString GetBtnTextColorDefault() const { return m_sBtnTextColorDefault; }
    virtual void SetBtnTextColorDefault(LPCTSTR lpszText) { m_sBtnTextColorDefault = lpszText ? lpszText : ""; }
    virtual CString GetBtnTextColorCustom() const { return m_sBtnTextColorCustom; }
    virtual void SetBtnTextColorCustom(LPCTSTR lpszText) { m_sBtnTextColorCustom = lpszText ? lpszText : ""; }
    virtual void OnGenerateColorIcon(HICON* phIcon);

    // CUxBarButton
    virtual bool IsAbleToTrackMenu(bool bCustomize = false) const { return !bCustomize; }
    virtual int PutToPopupMenu(CUxPopupMenuWnd* pPopup);
    virtual int OnTrackPopup(CPoint pt, bool bSelectAny);
    virtual void OnDeliverCmd();
    virtual int OnHelpHitTest(CPoint) { return (int)GetCmdID(true); }
    virtual bool IsPlainCommandButton() const { return true; }

    COLORREF m_clrSelected;
    COLORREF m_clrDefault;
    LPARAM m_lParamCookie;
    BYTE m_nOptions;
    CString m_sBtnTextColorDefault;
    CString m_sBtnTextColorCustom;
    int m_nIconStyle;

protected:
    // Gives the popup the cookie, the buttons, the colours and the captions.
    void Configure(CUxPopupColorMenuWnd* pPopup) const;
};
