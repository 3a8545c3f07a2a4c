// CCustomizeDialog: the extension of the common toolbar-customise dialog.
// The toolbar's hook attaches it to the dialog window before the dialog
// initialises; it adds the text-label choice, draws the rows of the two
// button lists with the toolbar's images and labels and puts the toolbar's
// text into the caption. It lives only while the common dialog runs.
#pragma once
#include "fw/afxwin.h"
#include "fw/ComboBox.h"
#include "fw/Static.h"

class CToolBarEx;

class CCustomizeDialog : public CWnd
{
    DECLARE_DYNAMIC(CCustomizeDialog)
public:
    enum { IDC_TEXT_OPTIONS = 1000, IDC_ICON_OPTIONS = 1001, IDC_AVAILABLE = 201, IDC_CURRENT = 203 };

    CCustomizeDialog(CToolBarEx* pToolBar, int nTextOption, int nIconOption);
    virtual ~CCustomizeDialog();

    void SetTextOption(int nOption);
    void SetIconOption(int nOption);
    int GetTextOption() const { return m_nTextOption; }
    int GetIconOption() const { return m_nIconOption; }
    // Whether the lists' item data decode as image and cache index; else
    // rows are matched to the toolbar and the cache by their order.
    BOOL ItemDataDecodes() const { return m_bItemDataDecodes; }

    // A row of list 201 or 203: the cache index (-1: none), the image
    // index, and whether it is a separator or unavailable.
    struct Row
    {
        int nCached;
        int nImage;
        BOOL bSeparator;
        BOOL bUnavailable;
    };
    Row DecodeRow(UINT nListId, int nItem, DWORD_PTR dwData) const;

protected:
    CToolBarEx* m_pToolBar;
    CComboBox m_wndIconOptions;   // never created
    CComboBox m_wndTextOptions;
    CStatic m_wndIconLabel;       // never created
    CStatic m_wndTextLabel;
    int m_nTextOption;
    int m_nIconOption;
    COLORREF m_crHighlightText, m_crBtnText, m_crHighlight, m_crBtnFace, m_crGrayText, m_crBtnShadow,
        m_crBtnHighlight;
    BOOL m_bItemDataDecodes;

    void LoadColors();
    int RowHeight() const;
    void SetListHeights();
    void DrawRow(LPDRAWITEMSTRUCT lpDis);
    void CheckItemData();

    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTextOptionChosen();
    afx_msg void OnIconOptionChosen();
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMis);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDis);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnHelp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
