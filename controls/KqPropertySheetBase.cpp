// The property sheet base.
#include "controls/KqPropertySheetBase.h"
#include "controls/PimBaseDialog.h"
#include "controls/KqDataTip.h"
#include "base/GdiHelpers.h"
#include "base/IniFile.h"

// Lays out and skins property sheets and answers clicks on the caption's help button. OnInitDialog
// shrinks the tab control, the buttons and the sheet together before the system's own dialog setup
// runs, then hides the button row of a modeless sheet and centres the result. A help click goes
// through OnNcLButtonDown, which builds a key with GetHelpKey, looks up its text and shows it as a
// data tip. The button skinner is attached at the start of OnInitDialog and detached in OnDestroy,
// while the window handle still exists.
IMPLEMENT_DYNAMIC(CKqPropertySheetBase, CPropertySheet)

BEGIN_MESSAGE_MAP(CKqPropertySheetBase, CPropertySheet)
    ON_WM_DESTROY()
    ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CKqPropertySheetBase::CKqPropertySheetBase()
{
}

CKqPropertySheetBase::CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
}

CKqPropertySheetBase::CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage)
{
}

CKqPropertySheetBase::CKqPropertySheetBase(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage,
                                           HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader)
{
}

CKqPropertySheetBase::CKqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage,
                                           HBITMAP hbmWatermark, HPALETTE hpalWatermark, HBITMAP hbmHeader)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage, hbmWatermark, hpalWatermark, hbmHeader)
{
}

CKqPropertySheetBase::~CKqPropertySheetBase()
{
}

BOOL CKqPropertySheetBase::OnInitDialog()
{
    static const int kStandardButtons[4] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

    m_buttonSkinner.Attach(m_hWnd);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    HWND hTab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL);
    // Without TCS_MULTILINE the tabs stay in one row that scrolls. A stacked sheet keeps the style
    // and wraps its tabs.
    if (!m_bStacked && hTab != NULL)
        CWnd::ModifyStyle(hTab, TCS_MULTILINE, 0, 0);

    if (!IsWizard() && hTab != NULL)
    {
        // the tab control down to 32 dialog units; the control then grows it
        // just enough for the largest page
        CRect rcTab;
        ::GetWindowRect(hTab, &rcTab);
        ScreenToClient(&rcTab);
        CRect rcUnits(0, 0, 0, 32);
        // MapDialogRect turns the 32 dialog units into pixels for the sheet's font, so the height
        // follows the font size.
        MapDialogRect(&rcUnits);
        const int nHeight = rcUnits.bottom;
        if (rcTab.bottom > nHeight)
        {
            ::SetWindowPos(hTab, NULL, 0, 0, rcTab.Width(), nHeight,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            // The buttons and the sheet's lower edge move up by exactly what the tab control
            // loses, which keeps the gaps between them. With a tab control 300 pixels high and a
            // target of 52, nRemoved is 248, and a button at top 320 goes to 72.
            const int nRemoved = rcTab.Height() - nHeight;
            for (int nID : kStandardButtons)
            {
                HWND hButton = ::GetDlgItem(m_hWnd, nID);
                if (hButton == NULL)
                    continue;
                CRect rcButton;
                ::GetWindowRect(hButton, &rcButton);
                ScreenToClient(&rcButton);
                ::SetWindowPos(hButton, NULL, rcButton.left, rcButton.top - nRemoved, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            CRect rcSheet;
            GetWindowRect(&rcSheet);
            SetWindowPos(NULL, 0, 0, rcSheet.Width(), rcSheet.Height() - nRemoved,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }

    // Default hands WM_INITDIALOG to the system's property sheet procedure. It has to run after
    // the shrinking above, because it sizes the sheet from the tab control it finds.
    const BOOL bResult = (BOOL)Default();

    if (IsWindowsPlatform(2))
    {
        // Windows 95, 98 and Me lay the pages out afresh this way
        if (hTab != NULL)
        {
            CRect rcTab;
            ::GetWindowRect(hTab, &rcTab);
            ::SetWindowPos(hTab, NULL, 0, 0, rcTab.Width(), rcTab.Height(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        CRect rcSheet;
        GetWindowRect(&rcSheet);
        SetWindowPos(NULL, 0, 0, rcSheet.Width(), rcSheet.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetActivePage(GetActivePage());
    }

    // A modeless sheet has no button row: its height is cut at the top edge of OK. Both tops are
    // screen coordinates, so a sheet at 100 with OK at 420 becomes 320 high.
    if (m_bModeless && !IsWizard())
    {
        HWND hOK = ::GetDlgItem(m_hWnd, IDOK);
        if (hOK != NULL)
        {
            CRect rcOK, rcSheet;
            ::GetWindowRect(hOK, &rcOK);
            GetWindowRect(&rcSheet);
            SetWindowPos(NULL, 0, 0, rcSheet.Width(), rcOK.top - rcSheet.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Hiding alone would leave the buttons enabled, so they are disabled as well and take no
        // input.
        for (int nID : kStandardButtons)
        {
            HWND hButton = ::GetDlgItem(m_hWnd, nID);
            if (hButton != NULL)
            {
                ::ShowWindow(hButton, SW_HIDE);
                ::EnableWindow(hButton, FALSE);
            }
        }
    }
    // Centring comes last because it needs the final size. A sheet embedded as a child window
    // stays where its parent put it.
    if (!(GetStyle() & WS_CHILD))
        CenterWindow();
    return bResult;
}

void CKqPropertySheetBase::OnDestroy()
{
    m_buttonSkinner.Detach(m_hWnd);
    CWnd::OnDestroy();
}

CString CKqPropertySheetBase::GetHelpKey() const
{
    CString strCaption;
    GetWindowText(strCaption);
    if (strCaption.IsEmpty())
        return CString();
    CString strKey;
    // The page part is added only when the active page has a window. With the caption "Options"
    // and the page "Colours" the key is "[Options-Colours]", otherwise "[Options]".
    CPropertyPage* pPage = m_hWnd != NULL ? GetActivePage() : NULL;
    if (pPage != NULL && pPage->m_hWnd != NULL)
    {
        CString strPage;
        pPage->GetWindowText(strPage);
        strKey.Format("[%s-%s]", (LPCSTR)strCaption, (LPCSTR)strPage);
    }
    else
    {
        strKey.Format("[%s]", (LPCSTR)strCaption);
    }
    return strKey;
}

void CKqPropertySheetBase::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Other clicks must reach Default, or dragging, closing and sizing by the frame would stop
    // working. A help click returns without it, even when the key is empty, so the system's help
    // mode does not start.
    if (nHitTest != HTHELP && !IsInCaptionHelpStrip(rcWindow, point))
    {
        Default();
        return;
    }
    const CString strKey = GetHelpKey();
    if (strKey.IsEmpty())
        return;
    const CString strText = GetWhatsThisText(GetHelpIdFilePath(), strKey);
    ShowDataTipText(point.x, point.y, strKey, strText, DATATIP_SHOW_NOW, AfxGetMainWnd(), FALSE);
}
