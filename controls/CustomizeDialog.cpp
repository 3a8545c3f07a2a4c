// CCustomizeDialog.
#include "controls/CustomizeDialog.h"
#include "controls/ToolBarEx.h"
#include "fw/DC.h"

#include <commctrl.h>

// Extends the toolbar-customise dialog with a row holding the text-label choice and paints the two
// button lists from the toolbar's button cache and image strip. OnInitDialog builds the row, lets
// the dialog initialise itself and then tests whether the lists' item data can be read. DecodeRow
// depends on that result for each row that DrawRow paints. A choice made in the combo box goes to
// the toolbar at once, while the Set methods only update the dialog's own state. The icon option
// fixes row height and cell width together.
IMPLEMENT_DYNAMIC(CCustomizeDialog, CWnd)

BEGIN_MESSAGE_MAP(CCustomizeDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialog)
    ON_CBN_SELENDOK(IDC_TEXT_OPTIONS, OnTextOptionChosen)
    ON_CBN_SELENDOK(IDC_ICON_OPTIONS, OnIconOptionChosen)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(WM_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {

const char kSeparatorText[] = "分割符";

} // namespace

// m_bItemDataDecodes starts TRUE, so a row drawn before CheckItemData has run is read from its
// item data.
CCustomizeDialog::CCustomizeDialog(CToolBarEx* pToolBar, int nTextOption, int nIconOption)
    : m_pToolBar(pToolBar), m_nTextOption(nTextOption), m_nIconOption(nIconOption), m_bItemDataDecodes(TRUE)
{
    LoadColors();
}

CCustomizeDialog::~CCustomizeDialog() {}

void CCustomizeDialog::LoadColors()
{
    m_crHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crBtnText = ::GetSysColor(COLOR_BTNTEXT);
    m_crHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_crBtnFace = ::GetSysColor(COLOR_BTNFACE);
    m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
    m_crBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_crBtnHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
}

// Image height plus 3 pixels above and below: 24 + 6 = 30 for large icons, otherwise 15 + 6 = 21.
// DrawRow uses the same image sizes, so both must change together.
int CCustomizeDialog::RowHeight() const
{
    return (m_nIconOption == CToolBarEx::ICONS_LARGE ? 24 : 15) + 6;
}

// Before the combo box exists the value is only stored, and OnInitDialog selects it later.
// Selecting by code sends no CBN_SELENDOK, so OnTextOptionChosen does not run.
void CCustomizeDialog::SetTextOption(int nOption)
{
    m_nTextOption = nOption;
    if (m_wndTextOptions.m_hWnd != NULL)
        m_wndTextOptions.SetCurSel(nOption);
}

void CCustomizeDialog::SetIconOption(int nOption)
{
    m_nIconOption = nOption;
    if (m_wndIconOptions.m_hWnd != NULL)
    {
        m_wndIconOptions.SetCurSel(nOption);
        SetListHeights();
    }
}

// The lists do not ask for their row height again when the icon size changes, so it is sent to
// them here.
void CCustomizeDialog::SetListHeights()
{
    const UINT ids[] = {IDC_AVAILABLE, IDC_CURRENT};
    for (UINT nId : ids)
    {
        HWND hList = ::GetDlgItem(m_hWnd, nId);
        if (hList == NULL)
            continue;
        ::SendMessage(hList, LB_SETITEMHEIGHT, 0, RowHeight());
        ::InvalidateRect(hList, NULL, TRUE);
    }
}

LRESULT CCustomizeDialog::OnInitDialog(WPARAM, LPARAM)
{
    // Measured before the window grows, because the old bottom edge is the top of the new row:
    // with a client height of 200 pixels the label starts 2 dialog units below 200.
    CRect rcClient;
    GetClientRect(rcClient);
    HFONT hFont = (HFONT)SendMessage(WM_GETFONT);
    auto units = [this](int x, int y, int cx, int cy) {
        CRect rc(x, y, x + cx, y + cy);
        ::MapDialogRect(m_hWnd, rc);
        return rc;
    };

    CRect rcLabel = units(4, 2, 49, 8);
    rcLabel.OffsetRect(rcClient.left, rcClient.bottom);
    // The 50 units include the dropped-down list, so they may exceed the 24 units by which the
    // dialog grows.
    CRect rcChoice = units(52, 0, 123, 50);
    rcChoice.OffsetRect(rcClient.left, rcClient.bottom);

    // the dialog grows by the new row, which then takes its place there
    const CRect rcGrow = units(0, 0, 0, 24);
    CRect rcWindow;
    GetWindowRect(rcWindow);
    SetWindowPos(NULL, 0, 0, rcWindow.Width(), rcWindow.Height() + rcGrow.Height() + 3,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_wndTextLabel.Create("文字选项:", WS_CHILD | WS_VISIBLE, rcLabel, this, (UINT)IDC_STATIC);
    // Controls created by code start with the system font; the dialog's font makes them match the
    // others.
    m_wndTextLabel.SendMessage(WM_SETFONT, (WPARAM)hFont);
    m_wndTextOptions.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, rcChoice, this,
                            IDC_TEXT_OPTIONS);
    m_wndTextOptions.SendMessage(WM_SETFONT, (WPARAM)hFont);
    // The index of each string is the option value handed to SetTextOptions, 0 to 2, so the order
    // must not change.
    m_wndTextOptions.AddString("显示文字标签");
    m_wndTextOptions.AddString("选择性地将文字置于右侧");
    m_wndTextOptions.AddString("无文字标签");
    m_wndTextOptions.SetCurSel(m_nTextOption);

    CString strBar;
    if (m_pToolBar != NULL && m_pToolBar->m_hWnd != NULL)
        m_pToolBar->GetWindowText(strBar);
    if (!strBar.IsEmpty())
    {
        CString strCaption;
        GetWindowText(strCaption);
        SetWindowText(strCaption + " - " + strBar);
    }
    // Passes WM_INITDIALOG on to the common dialog. CheckItemData compares the list rows, so it
    // must come after this call.
    const LRESULT lResult = Default();
    // the common dialog may size its rows while it initialises: ours stand
    SetListHeights();
    CheckItemData();
    return lResult;
}

// The flag is cleared first, so every early return leaves DecodeRow matching rows by their order.
// It is set only when each button that is not a separator agrees with its row in both command and
// image.
void CCustomizeDialog::CheckItemData()
{
    // the rows of the toolbar's list must name its buttons in order
    m_bItemDataDecodes = FALSE;
    HWND hList = ::GetDlgItem(m_hWnd, IDC_CURRENT);
    if (hList == NULL || m_pToolBar == NULL || m_pToolBar->m_hWnd == NULL)
        return;
    const std::vector<ToolBarButtonInfo>& cache = m_pToolBar->GetButtonCache();
    const int nButtons = (int)m_pToolBar->SendMessage(TB_BUTTONCOUNT);
    const int nRows = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    // Extra rows are accepted, such as a closing separator after the last button.
    if (nRows < nButtons)
        return;
    for (int i = 0; i < nButtons; ++i)
    {
        TBBUTTON button = {};
        m_pToolBar->SendMessage(TB_GETBUTTON, i, (LPARAM)&button);
        const DWORD_PTR dwData = (DWORD_PTR)::SendMessage(hList, LB_GETITEMDATA, i, 0);
        // The high word is the cache index and the low word the image: 0x00050002 means cache
        // entry 5 with image 2. The cast makes words from 0x8000 up negative, and the range test
        // below rejects them.
        const int nCached = (short)HIWORD(dwData);
        // Separators have no command to compare, so they neither confirm nor refute the layout.
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        if (nCached < 0 || nCached >= (int)cache.size() || cache[nCached].tbButton.idCommand != button.idCommand ||
            (int)LOWORD(dwData) != button.iBitmap)
            return;
    }
    m_bItemDataDecodes = TRUE;
}

// Reads a row from its item data when CheckItemData has confirmed the layout, otherwise from its
// position. An index that cannot be found is -1, which DrawRow tests before using it.
CCustomizeDialog::Row CCustomizeDialog::DecodeRow(UINT nListId, int nItem, DWORD_PTR dwData) const
{
    Row row = {-1, -1, FALSE, FALSE};
    if (m_pToolBar == NULL)
        return row;
    const std::vector<ToolBarButtonInfo>& cache = m_pToolBar->GetButtonCache();
    if (m_bItemDataDecodes)
    {
        const int nHigh = (short)HIWORD(dwData);
        row.nImage = (short)LOWORD(dwData);
        if (nHigh >= 0 && nHigh < (int)cache.size())
        {
            row.nCached = nHigh;
            row.bSeparator = (cache[nHigh].tbButton.fsStyle & TBSTYLE_SEP) != 0;
            return row;
        }
        // A high word outside the cache range is read as mark bits with the index in its low 8
        // bits. With 40 cached buttons, 0x4005 gives an unavailable button with index 5, and
        // 0xA003 an unavailable separator with index 3.
        const UINT nMark = (UINT)HIWORD(dwData);
        row.bUnavailable = (nMark & 0x4000) || ((nMark & 0x8000) && (nMark & 0x2000));
        row.bSeparator = (nMark & 0x2000) != 0;
        row.nCached = (int)(nMark & 0xFF);
        if (row.nCached >= (int)cache.size())
            row.nCached = -1;
        return row;
    }

    // Rows in order: the toolbar's buttons and a closing separator; the
    // available list a separator first, then the cached buttons not in
    // the bar.
    if (nListId == IDC_CURRENT)
    {
        const int nButtons = (int)m_pToolBar->SendMessage(TB_BUTTONCOUNT);
        if (nItem >= nButtons)
        {
            row.bSeparator = TRUE;
            return row;
        }
        TBBUTTON button = {};
        m_pToolBar->SendMessage(TB_GETBUTTON, nItem, (LPARAM)&button);
        row.bSeparator = (button.fsStyle & TBSTYLE_SEP) != 0;
        row.nImage = row.bSeparator ? -1 : button.iBitmap;
        row.nCached = row.bSeparator ? -1 : m_pToolBar->FindCached(button.idCommand);
        return row;
    }
    if (nItem == 0)
    {
        row.bSeparator = TRUE;
        return row;
    }
    // Row 0 is the separator, so the first match counts as 1. With A, B and C cached and B in the
    // bar, row 1 is A and row 2 is C, cache index 2.
    int nSeen = 0;
    for (size_t i = 0; i < cache.size(); ++i)
    {
        const TBBUTTON& button = cache[i].tbButton;
        if ((button.fsStyle & TBSTYLE_SEP) || m_pToolBar->CommandToIndex((UINT)button.idCommand) >= 0)
            continue;
        if (++nSeen == nItem)
        {
            row.nCached = (int)i;
            row.nImage = button.iBitmap;
            return row;
        }
    }
    return row;
}

void CCustomizeDialog::OnTextOptionChosen()
{
    const int nSel = m_wndTextOptions.GetCurSel();
    // With nothing selected the index is -1, and the old option stays in force.
    if (nSel < 0)
        return;
    m_nTextOption = nSel;
    if (m_pToolBar != NULL)
        m_pToolBar->SetTextOptions(nSel, TRUE);
}

void CCustomizeDialog::OnIconOptionChosen()
{
    const int nSel = m_wndIconOptions.GetCurSel();
    if (nSel < 0)
        return;
    m_nIconOption = nSel;
    if (m_pToolBar != NULL)
        m_pToolBar->SetIconOptions(nSel, TRUE);
    SetListHeights();
}

void CCustomizeDialog::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMis)
{
    if (nIDCtl == IDC_AVAILABLE || nIDCtl == IDC_CURRENT)
    {
        lpMis->itemHeight = (UINT)RowHeight();
        return;
    }
    CWnd::OnMeasureItem(nIDCtl, lpMis);
}

void CCustomizeDialog::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDis)
{
    if ((nIDCtl == IDC_AVAILABLE || nIDCtl == IDC_CURRENT) && lpDis->CtlType == ODT_LISTBOX)
    {
        DrawRow(lpDis);
        return;
    }
    CWnd::OnDrawItem(nIDCtl, lpDis);
}

void CCustomizeDialog::DrawRow(LPDRAWITEMSTRUCT lpDis)
{
    // An empty list box that has the focus asks for drawing with itemID -1, for which there is no
    // row to decode.
    if ((int)lpDis->itemID < 0 || m_pToolBar == NULL)
        return;
    const Row row = DecodeRow(lpDis->CtlID, (int)lpDis->itemID, lpDis->itemData);
    const std::vector<ToolBarButtonInfo>& cache = m_pToolBar->GetButtonCache();
    HDC hDC = lpDis->hDC;
    // Font, text colour and background mode change below; RestoreDC puts them back and so also
    // releases the toolbar's font from the DC.
    const int nSaved = ::SaveDC(hDC);
    HFONT hFont = (HFONT)m_pToolBar->SendMessage(WM_GETFONT);
    if (hFont != NULL)
        ::SelectObject(hDC, hFont);
    CDC* pDC = CDC::FromHandle(hDC);

    const CSize sizeIcon = m_nIconOption == CToolBarEx::ICONS_LARGE ? CSize(24, 24) : CSize(16, 15);
    const CRect rcItem = lpDis->rcItem;
    CRect rcCell(rcItem.left, rcItem.top, rcItem.left + sizeIcon.cx + 6, rcItem.bottom);
    CRect rcTextArea(rcCell.right + 1, rcItem.top, rcItem.right, rcItem.bottom);
    CRect rcText(rcCell.right + 5, rcItem.top, rcItem.right - 2, rcItem.bottom);

    pDC->FillSolidRect(rcCell, RGB(255, 255, 255));
    CRect rcFace = rcCell;
    rcFace.DeflateRect(1, 1);
    pDC->FillSolidRect(rcFace, m_crBtnFace);
    pDC->Draw3dRect(rcFace, m_crBtnHighlight, m_crBtnShadow);
    pDC->FillSolidRect(rcTextArea, RGB(255, 255, 255));
    if (lpDis->itemState & ODS_FOCUS)
    {
        CRect rcFocus = rcTextArea;
        rcFocus.DeflateRect(2, 2);
        pDC->Draw3dRect(rcFocus, RGB(0, 128, 255), RGB(0, 128, 255));
    }

    CString strText;
    if (row.bSeparator)
        strText = kSeparatorText;
    else if (row.nCached >= 0 && row.nCached < (int)cache.size())
        strText = cache[row.nCached].strLabel;
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, m_crBtnText);
    // Selection has no highlighted background: it shows as a raised frame around an image cell and
    // as another text colour on unavailable rows.
    const BOOL bSelected = (lpDis->itemState & ODS_SELECTED) != 0;

    if (row.bSeparator && !row.bUnavailable)
    {
        // an etched line across the cell
        CRect rcLine = rcCell;
        rcLine.DeflateRect(3, 3);
        const int yMid = (rcLine.top + rcLine.bottom) / 2;
        rcLine.top = yMid - 1;
        rcLine.bottom = yMid + 1;
        pDC->Draw3dRect(rcLine, m_crBtnShadow, m_crBtnHighlight);
    }
    else if (!row.bSeparator && row.nImage >= 0)
    {
        if (bSelected)
            pDC->Draw3dRect(rcCell, m_crBtnHighlight, m_crBtnShadow);
        if (m_pToolBar->m_hbmImageWell != NULL)
        {
            HDC hMem = ::CreateCompatibleDC(hDC);
            // The images lie side by side, so small image 3 starts at x = 3 * 16 = 48. The old
            // bitmap is selected back before the memory DC is deleted.
            HGDIOBJ hOld = ::SelectObject(hMem, m_pToolBar->m_hbmImageWell);
            const int x = rcCell.left + (rcCell.Width() - sizeIcon.cx) / 2;
            const int y = rcCell.top + (rcCell.Height() - sizeIcon.cy) / 2;
            ::BitBlt(hDC, x, y, sizeIcon.cx, sizeIcon.cy, hMem, row.nImage * sizeIcon.cx, 0, SRCCOPY);
            ::SelectObject(hMem, hOld);
            ::DeleteDC(hMem);
        }
        if (row.nCached >= 0 && (cache[row.nCached].tbButton.fsStyle & TBSTYLE_DROPDOWN))
        {
            const int cxCheck = ::GetSystemMetrics(SM_CXMENUCHECK);
            CRect rcArrow(rcText.right - cxCheck, rcText.top, rcText.right, rcText.bottom);
            // The text gives up the arrow's width, so a long label ends in an ellipsis before it.
            rcText.right = rcArrow.left;
            const int yMid = (rcArrow.top + rcArrow.bottom) / 2;
            // a menu arrow pointing right
            const int x = rcArrow.left + (cxCheck - 4) / 2;
            // Four columns, each one pixel wide, with heights 7, 5, 3 and 1 around yMid.
            for (int i = 0; i < 4; ++i)
                pDC->FillSolidRect(x + i, yMid - 3 + i, 1, 7 - 2 * i, m_crBtnText);
        }
    }

    const UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if (row.bUnavailable)
    {
        // The embossed look comes from a light copy one pixel down and right, with the grey text
        // drawn over it afterwards.
        if (!bSelected)
        {
            CRect rcShift = rcText;
            rcShift.OffsetRect(1, 1);
            ::SetTextColor(hDC, m_crBtnHighlight);
            ::DrawText(hDC, strText, -1, rcShift, nFormat);
            ::SetTextColor(hDC, m_crGrayText);
        }
        else
            ::SetTextColor(hDC, m_crBtnFace);
    }
    ::DrawText(hDC, strText, -1, rcText, nFormat);
    ::RestoreDC(hDC, nSaved);
}

void CCustomizeDialog::OnSysColorChange()
{
    LoadColors();
    CWnd::OnSysColorChange();
}

// Help requests for the added option controls end here; those for other controls go on to the
// common dialog.
LRESULT CCustomizeDialog::OnHelp(WPARAM wParam, LPARAM lParam)
{
    const HELPINFO* pInfo = (const HELPINFO*)lParam;
    if (pInfo != NULL && pInfo->iCtrlId != IDC_TEXT_OPTIONS && pInfo->iCtrlId != IDC_ICON_OPTIONS)
        return Default();
    (void)wParam;
    return 0;
}
