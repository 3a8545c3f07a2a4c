// The colour palette's state, layout, drawing, mouse and keys.
#include "toolbars/KqPalDropColorPaletteControl.h"
#include "toolbars/PaletteSystemColors.h"
#include "fw/File.h"
#include "fw/Archive.h"
#include "fw/MoveInPlace.h"

// Keeps one selected colour and turns mouse and key input into changes of it or into messages
// posted to the owner window. Create stores the owner and rectangle and runs the layout, which
// must happen before drawing or hit testing. Dragging and arrow keys only change m_crSelected and
// invalidate the areas affected; a message goes out on release, Enter, Escape or Tab. The
// selection is a colour, not an index, and FindCell gets the cell back from it. DrawButtons also
// adjusts m_rcButton, which the mouse code reads later.
IMPLEMENT_SERIAL(CKqPalDropColorPaletteControl, CObject, 0)

namespace {

// Listed row by row, eight to a row. The colours are all different, and must stay so: FindCell
// returns the first match, so a duplicate would send the arrow keys back to the earlier cell.
const BYTE s_colors[CKqPalDropColorPaletteControl::CELL_COUNT][3] = {
    {255, 255, 255}, {255, 192, 192}, {255, 224, 192}, {255, 255, 192}, {192, 255, 192}, {192, 255, 255},
    {192, 192, 255}, {255, 192, 255},
    {224, 224, 224}, {255, 128, 128}, {255, 224, 128}, {255, 255, 128}, {128, 255, 128}, {128, 255, 255},
    {128, 128, 255}, {255, 128, 255},
    {192, 192, 192}, {255, 0, 0}, {255, 192, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
    {255, 0, 255},
    {128, 128, 128}, {192, 0, 0}, {255, 128, 0}, {192, 192, 0}, {0, 192, 0}, {0, 192, 192}, {0, 0, 192},
    {192, 0, 192},
    {64, 64, 64}, {128, 0, 0}, {128, 64, 0}, {128, 128, 0}, {0, 128, 0}, {0, 128, 128}, {0, 0, 128},
    {128, 0, 128},
    {0, 0, 0}, {64, 0, 0}, {128, 64, 64}, {64, 64, 0}, {0, 64, 0}, {0, 64, 64}, {0, 0, 64}, {64, 0, 64},
};

const char kMoreColors[] = "更多颜色...";
const char kLineStyle[] = "设置线条风格...";

void Draw3dRect(CDC* pDC, const CRect& rc, COLORREF crTopLeft, COLORREF crBottomRight)
{
    pDC->Draw3dRect(&rc, crTopLeft, crBottomRight);
}

} // namespace

COLORREF CKqPalDropColorPaletteControl::StandardColor(int nIndex)
{
    // The result -1 cannot be mistaken for a table colour, since RGB leaves the top byte zero.
    if (nIndex < 0 || nIndex >= CELL_COUNT)
        return (COLORREF)-1;
    return RGB(s_colors[nIndex][0], s_colors[nIndex][1], s_colors[nIndex][2]);
}

CKqPalDropColorPaletteControl::CKqPalDropColorPaletteControl()
    : m_rcGrid(0, 0, 0, 0), m_rcControl(0, 0, 0, 0), m_rcButton(0, 0, 0, 0), m_rcButtonRow(0, 0, 0, 0),
      m_rcSeparator(0, 0, 0, 0), m_crSelected(0), m_pOwner(NULL), m_bPopup(FALSE), m_bMorePressed(FALSE),
      m_bLineStylePressed(FALSE), m_strButton(kMoreColors), m_nRows(ROWS), m_nColumns(COLUMNS), m_bShowButtonRow(TRUE),
      m_nMargin(2), m_nCellBorder(1), m_nFrameStyle(2), m_bShowLineStyle(TRUE)
{
    // The control makes its own font from the stock font's description. If that fails, m_font
    // stays empty and Draw keeps the font already in the DC.
    LOGFONTA lf;
    HGDIOBJ hStock = ::GetStockObject(DEFAULT_GUI_FONT);
    if (hStock == NULL)
        hStock = ::GetStockObject(ANSI_VAR_FONT);
    if (hStock != NULL && ::GetObjectA(hStock, sizeof(lf), &lf))
        m_font.CreateFontIndirect(&lf);
}

CKqPalDropColorPaletteControl::~CKqPalDropColorPaletteControl() {}

void CKqPalDropColorPaletteControl::Serialize(CArchive&) {}

void CKqPalDropColorPaletteControl::Create(CWnd* pOwner, COLORREF crSelected, const RECT* pRect, BOOL bPopup)
{
    m_pOwner = pOwner;
    m_crSelected = crSelected;
    // Without a rectangle the earlier one stays; it has to be in place before RecalcLayout reads
    // it.
    if (pRect != NULL)
        m_rcControl = *pRect;
    m_bPopup = bPopup;
    RecalcLayout();
}

void CKqPalDropColorPaletteControl::InitColors()
{
    for (int i = 0; i < CELL_COUNT; i++)
        m_cells[i].SetColor(StandardColor(i));
}

void CKqPalDropColorPaletteControl::RecalcLayout()
{
    // Each layout puts the standard colours back; cells that already have theirs keep their
    // brushes.
    InitColors();
    const int left = m_rcControl.left + m_nMargin, right = m_rcControl.right - m_nMargin;
    const int bottom = m_rcControl.bottom - m_nMargin;
    int top = m_rcControl.top + 4;
    CRect rcCells(left, top, right, bottom);
    m_rcButton.SetRectEmpty();
    if (m_bShowButtonRow)
    {
        // The row is measured up from the bottom. For a control of 100 by 150 with margin 2,
        // bottom is 148: the separator takes 126 to 130, the buttons 130 to 148, and the cells end
        // at 124.
        m_rcSeparator.SetRect(left, bottom - 22, right, bottom - 18);
        m_rcButton.SetRect(left, bottom - 18, right, bottom);
        m_rcButtonRow = m_rcButton;
        rcCells.bottom = bottom - 24;
    }
    // Leaves room for the line Draw puts 10 to 12 pixels below the top of a popup; the cells then
    // start at 14.
    if (m_bPopup)
        rcCells.top += 10;
    LayoutCells(rcCells);
}

void CKqPalDropColorPaletteControl::LayoutCells(const CRect& rc)
{
    m_rcGrid = rc;
    // Shared edges are computed once, so neighbouring cells leave no gap or overlap when the size
    // does not divide evenly. A width of 100 gives edges 0, 12, 25, 37, 50, 62, 75, 87 and 100, so
    // cells are 12 or 13 wide.
    int x[COLUMNS + 1], y[ROWS + 1];
    for (int i = 0; i <= COLUMNS; i++)
        x[i] = rc.left + (int)((double)i * (double)(rc.right - rc.left) / (double)COLUMNS);
    for (int j = 0; j <= ROWS; j++)
        y[j] = rc.top + (int)((double)j * (double)(rc.bottom - rc.top) / (double)ROWS);
    for (int n = 0; n < CELL_COUNT; n++)
    {
        // Cell 10 is in column 2 of row 1.
        m_cells[n].SetRect(CRect(x[n % COLUMNS], y[n / COLUMNS], x[n % COLUMNS + 1], y[n / COLUMNS + 1]));
        // Cells start as hexagons, so the shape has to be set before they are drawn or hit-tested.
        m_cells[n].SetShape(CKqPalColorCellObj::SHAPE_RECT);
        m_cells[n].SetBorderWidth(m_nCellBorder);
    }
}

int CKqPalDropColorPaletteControl::FindCell(COLORREF cr) const
{
    for (int i = 0; i < CELL_COUNT; i++)
        if (m_cells[i].GetColor() == cr)
            return i;
    return -1;
}

CRect CKqPalDropColorPaletteControl::GetLineStyleRect() const
{
    if (!m_bShowButtonRow || !m_bShowLineStyle)
        return CRect(0, 0, 0, 0);
    const int mid = m_rcButtonRow.left + (m_rcButtonRow.right - m_rcButtonRow.left) / 2;
    return CRect(m_rcButtonRow.left, m_rcButtonRow.top, mid, m_rcButtonRow.bottom);
}

CRect CKqPalDropColorPaletteControl::GetSwatchRect() const
{
    // The swatch appears only for a colour that no cell can show as selected.
    if (!m_bShowButtonRow || FindCell(m_crSelected) >= 0)
        return CRect(0, 0, 0, 0);
    return CRect(m_rcButtonRow.right - 21, m_rcButtonRow.top, m_rcButtonRow.right, m_rcButtonRow.bottom);
}

void CKqPalDropColorPaletteControl::DrawFrame(CDC* pDC, const CRect& rc, int nStyle)
{
    const PaletteSystemColors& sys = GetPaletteSystemColors();
    // Style 2, which the constructor sets, is the only one that draws anything.
    if (nStyle != 2)
        return;
    CRect r(rc);
    Draw3dRect(pDC, r, RGB(255, 255, 255), RGB(0, 0, 0));
    r.DeflateRect(1, 1);
    Draw3dRect(pDC, r, sys.clrBtnFace, sys.clrBtnShadow);
}

void CKqPalDropColorPaletteControl::DrawPressedFrame(CDC* pDC, const CRect& rc)
{
    const PaletteSystemColors& sys = GetPaletteSystemColors();
    Draw3dRect(pDC, rc, sys.clrBtnShadow, RGB(255, 255, 255));
}

void CKqPalDropColorPaletteControl::DrawButtons(CDC* pDC, BOOL bSwatch)
{
    const PaletteSystemColors& sys = GetPaletteSystemColors();
    pDC->FillSolidRect(&m_rcButton, sys.clrBtnFace);
    // Starts again from the full row, because the previous paint may have shortened the rectangle
    // for a swatch. With a row from 2 to 98, the line-style half ends at 50, the button text
    // starts at 51, and a swatch takes 77 to 98 and ends the button at 75.
    m_rcButton = m_rcButtonRow;
    CRect rcLineStyle(0, 0, 0, 0);
    const bool bSplit = m_bShowLineStyle != FALSE;
    if (bSplit)
    {
        rcLineStyle = GetLineStyleRect();
        m_rcButton.left = rcLineStyle.right + 1;
    }
    CRect rcSwatch(0, 0, 0, 0);
    if (bSwatch)
    {
        // The same rectangle as in GetSwatchRect; the two have to be changed together.
        rcSwatch.SetRect(m_rcButtonRow.right - 21, m_rcButtonRow.top, m_rcButtonRow.right, m_rcButtonRow.bottom);
        m_rcButton.right = m_rcButtonRow.right - 23;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect rcText(m_rcButton);
    rcText.DeflateRect(2, 2);
    pDC->DrawText(m_strButton, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (bSplit)
    {
        CRect rc(rcLineStyle);
        rc.DeflateRect(2, 2);
        pDC->DrawText(kLineStyle, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (bSwatch)
    {
        Draw3dRect(pDC, rcSwatch, sys.clrBtnShadow, RGB(255, 255, 255));
        CRect rc(rcSwatch);
        rc.DeflateRect(4, 4);
        pDC->FillSolidRect(&rc, m_crSelected);
        CBrush shadow(sys.clrBtnShadow);
        pDC->FrameRect(&rc, &shadow);
    }
    // The left edge goes back to the row's start, so between paints m_rcButton covers the
    // line-style half as well. Hit tests must therefore check GetLineStyleRect first.
    if (bSplit)
        m_rcButton.left = m_rcButtonRow.left;
}

void CKqPalDropColorPaletteControl::Draw(CDC* pDC)
{
    const PaletteSystemColors& sys = GetPaletteSystemColors();
    // The old font is put back at the end, so that m_font is not left selected in the caller's DC.
    CFont* pOldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : NULL;
    pDC->FillSolidRect(&m_rcControl, sys.clrBtnFace);
    if (m_bPopup)
        Draw3dRect(pDC, CRect(m_rcControl.left + m_nMargin, m_rcControl.top + 10, m_rcControl.right - m_nMargin,
                            m_rcControl.top + 12),
            sys.clrBtnShadow, RGB(255, 255, 255));
    DrawFrame(pDC, m_rcControl, m_nFrameStyle);
    int nSelected = -1;
    for (int i = 0; i < CELL_COUNT; i++)
    {
        m_cells[i].Draw(pDC);
        if (m_cells[i].GetColor() == m_crSelected)
            nSelected = i;
    }
    // Drawn after the loop, since its outer frame overlaps neighbouring cells that would otherwise
    // paint over it.
    if (nSelected >= 0)
        m_cells[nSelected].DrawSelected(pDC);
    if (m_bShowButtonRow)
    {
        CRect rcLine(m_rcSeparator.left, m_rcSeparator.top, m_rcSeparator.right, m_rcSeparator.top + 2);
        Draw3dRect(pDC, rcLine, sys.clrBtnShadow, RGB(255, 255, 255));
        // No matching cell means the colour is shown in the swatch instead.
        DrawButtons(pDC, nSelected < 0);
        if (m_bLineStylePressed)
            DrawPressedFrame(pDC, GetLineStyleRect());
        if (m_bMorePressed)
            DrawPressedFrame(pDC, m_rcButton);
    }
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
}

int CKqPalDropColorPaletteControl::HitTestCell(CPoint pt) const
{
    for (int i = 0; i < CELL_COUNT; i++)
        if (m_cells[i].HitTest(pt.x, pt.y))
            return i;
    return -1;
}

void CKqPalDropColorPaletteControl::Post(UINT nMsg, COLORREF cr)
{
    // Posting lets the current mouse or key handler finish before the owner reacts. Without a live
    // owner window the message is dropped.
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        m_pOwner->PostMessage(nMsg, (WPARAM)cr, 0);
}

void CKqPalDropColorPaletteControl::InvalidateOwner(const CRect& rc)
{
    if (m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        m_pOwner->InvalidateRect(&rc, FALSE);
}

void CKqPalDropColorPaletteControl::InvalidateCellOf(COLORREF cr)
{
    const int n = FindCell(cr);
    // A colour without a cell is shown by the swatch, so the button row is repainted instead. The
    // extra two pixels cover the selection frame that reaches outside the cell.
    CRect rc = n >= 0 ? m_cells[n].GetRect() : m_rcButtonRow;
    rc.InflateRect(2, 2);
    InvalidateOwner(rc);
}

void CKqPalDropColorPaletteControl::HidePopup()
{
    if (m_bPopup && m_pOwner != NULL && m_pOwner->GetSafeHwnd() != NULL)
        m_pOwner->ShowWindow(SW_HIDE);
}

void CKqPalDropColorPaletteControl::ShowLineStyleButton(BOOL bShow, BOOL bRedraw)
{
    m_bShowLineStyle = bShow;
    if (bRedraw)
    {
        // Between paints this rectangle includes the left half, so the line-style button is
        // repainted whether it appears or goes.
        CRect rc(m_rcButton);
        rc.InflateRect(2, 2);
        InvalidateOwner(rc);
    }
}

void CKqPalDropColorPaletteControl::MoveSelection(COLORREF cr)
{
    const COLORREF crOld = m_crSelected;
    m_crSelected = cr;
    // Both places need repainting: the old cell loses its frame and the new one gains it. Either
    // may be the button row.
    InvalidateCellOf(crOld);
    InvalidateCellOf(cr);
}

void CKqPalDropColorPaletteControl::TrackMouse(CPoint pt)
{
    const int n = HitTestCell(pt);
    if (n >= 0)
    {
        // The selection follows the pointer during a drag, but the owner hears nothing until the
        // button is released.
        const COLORREF crOld = m_crSelected;
        m_crSelected = m_cells[n].GetColor();
        InvalidateCellOf(m_crSelected);
        InvalidateCellOf(crOld);
    }
    // Cleared on each move and set again below, so a button looks pressed only while the pointer
    // is on it.
    m_bMorePressed = m_bLineStylePressed = FALSE;
    if (n >= 0)
        return;
    if (m_bShowButtonRow && m_rcButton.PtInRect(pt))
    {
        if (m_bShowLineStyle && GetLineStyleRect().PtInRect(pt))
            m_bLineStylePressed = TRUE;
        else
            m_bMorePressed = TRUE;
    }
    CRect rc(m_rcButtonRow);
    rc.InflateRect(2, 2);
    InvalidateOwner(rc);
}

void CKqPalDropColorPaletteControl::OnLButtonUp(CPoint pt)
{
    if (m_bMorePressed || m_bLineStylePressed)
    {
        // Cleared before SelectColor is called, which posts no colour while the line-style flag is
        // set.
        m_bMorePressed = m_bLineStylePressed = FALSE;
        CRect rc(m_rcButtonRow);
        rc.InflateRect(2, 2);
        InvalidateOwner(rc);
    }
    // The release point decides what is chosen, whatever the press began on.
    const int n = HitTestCell(pt);
    if (n >= 0)
    {
        SelectColor(m_cells[n].GetColor());
        return;
    }
    if (!m_bShowButtonRow)
        return;
    // Tested before m_rcButton, which also contains this half.
    if (m_bShowLineStyle && GetLineStyleRect().PtInRect(pt))
    {
        Post(KQPAL_LINE_STYLE, m_crSelected);
        HidePopup();
    }
    else if (m_rcButton.PtInRect(pt))
    {
        Post(KQPAL_MORE_COLORS, m_crSelected);
        HidePopup();
    }
}

void CKqPalDropColorPaletteControl::SelectColor(COLORREF cr)
{
    if (!m_bLineStylePressed)
        Post(KQPAL_COLOR_CHOSEN, cr);
    CRect rc(m_rcButtonRow);
    rc.InflateRect(2, 2);
    InvalidateOwner(rc);
    HidePopup();
}

void CKqPalDropColorPaletteControl::CancelColor(COLORREF cr)
{
    Post(KQPAL_CANCELLED, cr);
    CRect rc(m_rcButtonRow);
    rc.InflateRect(2, 2);
    InvalidateOwner(rc);
    HidePopup();
}

void CKqPalDropColorPaletteControl::OnKeyDown(UINT nChar)
{
    // VK_CANCEL is 3 and VK_DOWN is 40, the lowest and highest codes handled below.
    if (nChar < 3 || nChar > 40)
        return;
    // A colour outside the grid counts as cell 0, so Right then goes to cell 1.
    int n = FindCell(m_crSelected);
    if (n < 0)
        n = 0;
    int nNew = -1;
    switch (nChar)
    {
    case VK_ESCAPE:
    case VK_CANCEL:
        // Escape and Enter act only in a popup; an embedded palette ignores them.
        if (m_bPopup)
            CancelColor(m_crSelected);
        return;
    case VK_RETURN:
        if (m_bPopup)
            SelectColor(m_crSelected);
        return;
    case VK_TAB:
        // Shift+Tab moves the focus to the previous tab stop of the owner's parent. Plain Tab acts
        // as a click on the more-colours button.
        if (::GetKeyState(VK_SHIFT) < 0)
        {
            CWnd* pParent = m_pOwner != NULL ? m_pOwner->GetParent() : NULL;
            if (pParent != NULL)
                if (HWND hPrev = ::GetNextDlgTabItem(pParent->GetSafeHwnd(), m_pOwner->GetSafeHwnd(), TRUE))
                    ::SetFocus(hPrev);
        }
        else if (m_bShowButtonRow)
        {
            Post(KQPAL_MORE_COLORS, m_crSelected);
            HidePopup();
        }
        return;
    case VK_LEFT:
        nNew = n > 0 ? n - 1 : 0;   // from column 0 to the row above's last; the first cell stays
        break;
    case VK_RIGHT:
        // Wraps from the last cell, 47, to cell 0.
        nNew = (n + 1) % CELL_COUNT;
        break;
    case VK_UP:
        // Wraps within the column: Up from cell 3 gives 3 + 40 = 43, and Down from 43 gives 43 % 8
        // = 3.
        nNew = n >= COLUMNS ? n - COLUMNS : n + (ROWS - 1) * COLUMNS;
        break;
    case VK_DOWN:
        nNew = n < (ROWS - 1) * COLUMNS ? n + COLUMNS : n % COLUMNS;
        break;
    default:
        return;
    }
    // Arrow keys send no message; the owner learns the colour when Enter or Tab posts it.
    MoveSelection(m_cells[nNew].GetColor());
}

BOOL CKqPalDropColorPaletteControl::SaveFile(LPCTSTR lpszPath)
{
    // written to a file beside the target, which replaces it when done
    CString strTemp = CString(lpszPath) + ".tmp";
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    BOOL bOk = FALSE;
    CFile file;
    if (file.Open(strTemp, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive))
    {
        try
        {
            {
                CArchive ar(&file, CArchive::store);
                Serialize(ar);
                // Closing writes out the archive's buffer, so a write error is thrown inside the
                // try block. The inner scope ends the archive before its file is closed.
                ar.Close();
            }
            // The file is open for exclusive use, so it must be closed before it can be moved over
            // the target.
            file.Close();
            bOk = AfxMoveFileInPlace(strTemp, lpszPath) != FALSE;
        }
        catch (CException* e)
        {
            e->Delete();
            // Abort closes the file without throwing, so the temporary file can then be deleted.
            file.Abort();
            bOk = FALSE;
        }
        if (!bOk)
            ::DeleteFileA(strTemp);
    }
    ::SetCursor(hOld);
    return bOk;
}

BOOL CKqPalDropColorPaletteControl::LoadFile(LPCTSTR lpszPath)
{
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    BOOL bOk = FALSE;
    CFile file;
    if (file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite))
    {
        try
        {
            // An empty file counts as loaded; opening an archive on it and reading would fail at
            // end of file.
            if (file.GetLength() != 0)
            {
                CArchive ar(&file, CArchive::load);
                Serialize(ar);
                ar.Close();
            }
            file.Close();
            bOk = TRUE;
        }
        catch (CException* e)
        {
            e->Delete();
            file.Abort();
        }
    }
    ::SetCursor(hOld);
    return bOk;
}
