/*
 * Takes a picture of the screen before any window of its own is shown, lets a rectangle be drawn
 * over that picture, and turns the rectangle into a bitmap for a file and the clipboard. The mouse
 * handlers change three flags (button down, selecting, have selection) and the tracker's
 * rectangle, then call InvalidateSelection and UpdateHint, so painting and the hint text follow
 * from that shared state. Erasing puts the frozen picture back and OnPaint draws the selection
 * over it. A double click inside the selection shows the text fields, and OnSave then runs
 * CaptureRect and SaveBitmapFile in that order.
 */
#include "features/tools/CatchScreenDlg.h"
#include "features/tools/ToolsRes.h"
#include "controls/PimFileDialogBase.h"
#include <vector>

namespace {

const char PROMPT_SAVED[] = "保存完毕！";
const char CAPTION_PROMPT[] = "提示";
const int BAND_HEIGHT = 25;

const char HINT_START[] = "\r\n\r\n\r\n·按下鼠标左键不放选择截取\r\n 范围\r\n·按ESC键退出";
const char HINT_DRAGGING[] = "\r\n\r\n\r\n·松开鼠标左键确定截取范围\r\n·按ESC键退出";
const char HINT_ADJUST[] = "\r\n\r\n\r\n·用鼠标左键调整截取范围的\r\n 大小和位置\r\n·截取范围内双击鼠标左键保存\r\n"
                           " 图像，结束操作\r\n·点击鼠标右键重新选择";

// The height of a text band: 25 pixels for each started width of bytes.
int BandHeight(const CString& strText, int nWidth)
{
    // For a width of 100 pixels, 30 bytes give 25 pixels and 250 bytes give 75; an empty text
    // still gets one band of 25. The width must not be 0, which CaptureRect checks before it calls
    // this.
    return BAND_HEIGHT * (strText.GetLength() / nWidth + 1);
}

} // namespace

BEGIN_MESSAGE_MAP(CCatchScreenDlg, CPimBaseDialog)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_BN_CLICKED(IDC_CS_SAVE, OnSave)
END_MESSAGE_MAP()

CCatchScreenDlg::CCatchScreenDlg()
    : CPimBaseDialog(IDD_CATCH_SCREEN, NULL),
      m_nScreenWidth(::GetSystemMetrics(SM_CXSCREEN)),
      m_nScreenHeight(::GetSystemMetrics(SM_CYSCREEN)),
      m_bButtonDown(FALSE),
      m_bSelecting(FALSE),
      m_bHaveSelection(FALSE),
      m_nAnchorX(0),
      m_nAnchorY(0)
{
    m_tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeInside;
    // The rectangle of four -1 values stands for "no rectangle yet"; UpdateHint compares against
    // the same values, so the two must change together.
    m_tracker.m_rect.SetRect(-1, -1, -1, -1);
    m_hCaptureCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_CAPTURE_CURSOR));
    // Without the program's own cursor the system's cross is used, so OnSetCursor has a cursor to
    // show.
    if (m_hCaptureCursor == NULL)
        m_hCaptureCursor = ::LoadCursor(NULL, IDC_CROSS);
    // The screen is copied here, while the dialog has no window yet, so the dialog cannot appear
    // in its own picture. Both texts are still empty, so the bitmap gets two bands of 25 extra
    // rows at the bottom: a screen 768 high gives 818 rows, of which OnEraseBkgnd shows the first
    // 768.
    HBITMAP hScreen = CaptureRect(CRect(0, 0, m_nScreenWidth, m_nScreenHeight), FALSE);
    // From here m_screenPicture owns the bitmap and deletes it.
    if (hScreen != NULL)
        m_screenPicture.Attach(hScreen);
    // The region only needs to exist, because SetRectRgn and CombineRgn work on an existing
    // handle; InvalidateSelection replaces this size before each use.
    m_repaintRegion.CreateRectRgn(0, 0, 50, 50);
}

CCatchScreenDlg::~CCatchScreenDlg()
{
}

void CCatchScreenDlg::Run(CWnd*)
{
    CCatchScreenDlg dialog;
    dialog.DoModal();
}

void CCatchScreenDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_ControlEx(pDX, IDC_CS_HINT, m_hintBox);
    DDX_ControlEx(pDX, IDC_CS_TITLE, m_titleEdit);
    DDX_ControlEx(pDX, IDC_CS_SOURCE, m_sourceEdit);
    DDX_ControlEx(pDX, IDC_CS_PROMPT, m_prompt);
    DDX_ControlEx(pDX, IDC_CS_SAVE, m_saveButton);
}

BOOL CCatchScreenDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The picture is drawn from the client area's corner, so a client point serves as a point of
    // the picture without conversion. The tracker's rectangle relies on this when it goes to
    // CaptureRect.
    SetWindowPos(&wndTopMost, 0, 0, m_nScreenWidth, m_nScreenHeight, SWP_SHOWWINDOW);
    m_hintBox.SetWindowPos(NULL, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateHint();
    m_titleEdit.SetWindowText(m_strTitle);
    m_sourceEdit.SetWindowText(m_strSource);
    ShowTextControls(FALSE);
    // the keys go to the dialog, not to a hidden edit
    SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // first control.
    return FALSE;
}

void CCatchScreenDlg::ShowTextControls(BOOL bShow)
{
    const int nShow = bShow ? SW_SHOW : SW_HIDE;
    m_titleEdit.ShowWindow(nShow);
    m_sourceEdit.ShowWindow(nShow);
    m_prompt.ShowWindow(nShow);
    m_saveButton.ShowWindow(nShow);
}

// Leaves m_bSelecting as it is, so a caller that may run during a drag has to clear that flag
// itself.
void CCatchScreenDlg::DropSelection()
{
    m_bHaveSelection = FALSE;
    m_tracker.m_rect.SetRect(-1, -1, -1, -1);
    InvalidateSelection();
}

void CCatchScreenDlg::OnOK()
{
    // Enter does not close the capture
}

void CCatchScreenDlg::OnCancel()
{
    ShowTextControls(FALSE);
    if (m_bHaveSelection)
    {
        // Escape can come in the middle of a drag. If this flag stayed set, the next mouse move
        // would build a new selection from the old anchor.
        m_bSelecting = FALSE;
        DropSelection();
        UpdateHint();
        return;
    }
    CPimBaseDialog::OnCancel();
}

void CCatchScreenDlg::InvalidateSelection()
{
    // There is nothing to repaint before the window exists.
    if (m_hWnd == NULL)
        return;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    m_repaintRegion.SetRectRgn(rectWindow);
    // With the button up the hint box is visible, and cutting it out of the region keeps the
    // picture from being drawn beneath it on each repaint. With the button down the box is hidden,
    // so its place has to be repainted too.
    if (!m_bButtonDown && m_hintBox.m_hWnd != NULL)
    {
        CRect rectHint;
        m_hintBox.GetWindowRect(&rectHint);
        CRgn hint;
        hint.CreateRectRgnIndirect(rectHint);
        m_repaintRegion.CombineRgn(&m_repaintRegion, &hint, RGN_DIFF);
    }
    // TRUE asks for an erase, which puts the frozen picture over the old frame before OnPaint
    // draws the new one.
    InvalidateRgn(&m_repaintRegion, TRUE);
}

void CCatchScreenDlg::UpdateHint()
{
    if (m_hintBox.m_hWnd == NULL)
        return;
    const BOOL bRect = m_tracker.m_rect != CRect(-1, -1, -1, -1);
    const char* pszText = "";
    // Both flags are needed to tell the states apart: the first move of a drag sets
    // m_bHaveSelection while m_bSelecting stays set until the button is released.
    if (!m_bSelecting && !m_bHaveSelection)
        pszText = HINT_START;
    else if (m_bSelecting && bRect)
        pszText = HINT_DRAGGING;
    else if (!m_bSelecting && m_bHaveSelection)
        pszText = HINT_ADJUST;
    m_hintBox.ShowWindow(m_bButtonDown ? SW_HIDE : SW_SHOW);
    CString strOld;
    m_hintBox.GetWindowText(strOld);
    // This runs on every mouse move, so the text is set only when it differs, which spares the box
    // needless redrawing.
    if (strOld != pszText)
        m_hintBox.SetWindowText(pszText);
}

BOOL CCatchScreenDlg::OnEraseBkgnd(CDC* pDC)
{
    if (m_screenPicture.GetSafeHandle() != NULL)
    {
        CDC dcMem;
        dcMem.CreateCompatibleDC(pDC);
        CBitmap* pOld = dcMem.SelectObject(&m_screenPicture);
        pDC->BitBlt(0, 0, m_nScreenWidth, m_nScreenHeight, &dcMem, 0, 0, SRCCOPY);
        // The picture must leave this DC again, since a bitmap can be selected into only one
        // memory DC at a time and CaptureRect selects the same one.
        dcMem.SelectObject(pOld);
    }
    // TRUE reports the background as done, so the system does not fill it with the dialog's brush
    // over the picture.
    return TRUE;
}

void CCatchScreenDlg::OnPaint()
{
    CPaintDC dc(this);
    // The box with the figures is shown only while the button is down, and it is drawn before the
    // tracker so that the frame and handles stay on top.
    if (m_bButtonDown && m_bHaveSelection)
    {
        CRect rect;
        m_tracker.GetTrueRect(&rect);
        DrawInfoBox(rect);
    }
    if (m_bHaveSelection)
        m_tracker.Draw(&dc);
}

// Shows the selection's corner, its size and the cursor's position in six lines beside the cursor.
// It draws through a client DC of its own, so the box is not clipped to the area being repainted.
void CCatchScreenDlg::DrawInfoBox(const CRect& rect)
{
    CClientDC dc(this);
    CFont font;
    // The size is in tenths of a point, so 90 is 9 points.
    font.CreatePointFont(90, "宋体");
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetTextColor(RGB(147, 147, 147));
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm = {};
    dc.GetTextMetrics(&tm);
    const int nLine = tm.tmHeight + tm.tmExternalLeading;
    const int nWidth = dc.GetTextExtent("顶点位置  ").cx;
    const int nHeight = nLine * 6;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // The box normally stands up and to the right of the cursor, 3 pixels away. With a width of
    // 60, a height of 96 and the cursor at (500,400) it is (503,301)-(563,397). On a screen 1024
    // wide, a cursor at x 1000 moves it left to 937-997; a cursor at y 50 moves it below, to
    // 53-149.
    CRect box(cursor.x + 3, cursor.y - 3 - nHeight, cursor.x + 3 + nWidth, cursor.y - 3);
    if (cursor.x + nWidth >= m_nScreenWidth)
        box.SetRect(cursor.x - 3 - nWidth, box.top, cursor.x - 3, box.bottom);
    if (cursor.y - nHeight <= 0)
        box.SetRect(box.left, cursor.y + 3, box.right, cursor.y + 3 + nHeight);
    CBrush* pOldBrush = (CBrush*)dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(box);
    dc.SelectObject(pOldBrush);
    CString lines[6];
    lines[0] = " 顶点位置 ";
    lines[1].Format(" (%d,%d)", rect.left, rect.top);
    lines[2] = " 矩形大小 ";
    lines[3].Format(" (%d,%d)", rect.Width(), rect.Height());
    lines[4] = " 光标坐标 ";
    lines[5].Format(" (%d,%d)", cursor.x, cursor.y);
    for (int i = 0; i < 6; ++i)
        dc.TextOut(box.left, box.top + 2 + i * nLine, lines[i]);
    // The font is declared after the DC and so is destroyed first; it has to be out of the DC by
    // then.
    dc.SelectObject(pOldFont);
}

BOOL CCatchScreenDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT)
{
    // Only the dialog's own surface asks the tracker for a sizing cursor; over a child control, or
    // where the tracker sets none, the capture cursor is used.
    if (pWnd == this && m_bHaveSelection && m_tracker.SetCursor(this, nHitTest))
        return TRUE;
    ::SetCursor(m_hCaptureCursor);
    return TRUE;
}

void CCatchScreenDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nHit = m_tracker.HitTest(point);
    m_bButtonDown = TRUE;
    // the hint box hides as the button goes down, not at the drag's first
    // move that reaches the dialog: a quick drag's first move may be over
    // the box, and the box would take it (and jump aside) in its place
    UpdateHint();
    InvalidateSelection();
    // A new rectangle starts only when there is none. A press outside an existing selection
    // changes nothing but the hint box, until the button is released.
    if (nHit == CRectTracker::hitNothing && !m_bHaveSelection)
    {
        m_nAnchorX = point.x;
        m_nAnchorY = point.y;
        m_bSelecting = TRUE;
        InvalidateSelection();
    }
    else if (nHit >= CRectTracker::hitTopLeft && nHit <= CRectTracker::hitMiddle && m_bHaveSelection)
    {
        // Track runs its own message loop until the button is released, so the release does not
        // reach the dialog. The message sent after it makes OnLButtonUp clear m_bButtonDown and
        // bring the hint back.
        m_tracker.Track(this, point, TRUE);
        SendMessage(WM_LBUTTONUP);
        InvalidateSelection();
    }
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}

void CCatchScreenDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSelecting)
    {
        // The rectangle is kept as dragged and may be inverted: from the anchor (100,100) to
        // (40,60) it is (101,101,40,60). OnSave normalizes it to (40,60,101,101), which is 61 by
        // 41.
        m_tracker.m_rect.SetRect(m_nAnchorX + 1, m_nAnchorY + 1, point.x, point.y);
        m_bHaveSelection = TRUE;
        InvalidateSelection();
    }
    UpdateHint();
    CPimBaseDialog::OnMouseMove(nFlags, point);
}

void CCatchScreenDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The flags are cleared first because both calls below read them. A click without a move
    // leaves m_bHaveSelection FALSE, so the next press can start a selection.
    m_bButtonDown = FALSE;
    m_bSelecting = FALSE;
    InvalidateSelection();
    UpdateHint();
    CPimBaseDialog::OnLButtonUp(nFlags, point);
}

void CCatchScreenDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bHaveSelection)
        DropSelection();
    ShowTextControls(FALSE);
    UpdateHint();
    CPimBaseDialog::OnRButtonDown(nFlags, point);
}

void CCatchScreenDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The double click saves nothing yet: it opens the two text fields and the save button around
    // the selection, and OnSave does the rest.
    if (m_bHaveSelection && m_tracker.HitTest(point) == CRectTracker::hitMiddle)
    {
        CRect rect;
        m_tracker.GetTrueRect(&rect);
        // The controls line up with the selection's left edge. For a selection from y 200 to 400
        // the prompt goes to 170, the title to 190, the source to 410 and the button to 430.
        struct Place
        {
            CWnd* pControl;
            int y;
        } places[] = {
            {&m_prompt, rect.top - 30},
            {&m_titleEdit, rect.top - 10},
            {&m_sourceEdit, rect.bottom + 10},
            {&m_saveButton, rect.bottom + 30},
        };
        for (const Place& place : places)
        {
            place.pControl->SetWindowPos(NULL, rect.left, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            place.pControl->ShowWindow(SW_SHOW);
        }
    }
    CPimBaseDialog::OnLButtonDblClk(nFlags, point);
}

void CCatchScreenDlg::OnSave()
{
    // The texts are read before the capture, because CaptureRect sizes its bands by them and draws
    // them.
    m_titleEdit.GetWindowText(m_strTitle);
    m_sourceEdit.GetWindowText(m_strSource);
    CRect rect = m_tracker.m_rect;
    rect.NormalizeRect();
    // The picture is made, and put on the clipboard, before the file dialog opens, so it is on
    // offer there even when the dialog is cancelled.
    HBITMAP hPicture = CaptureRect(rect, TRUE);
    CPimFileDialogBase dialog(FALSE, "*.bmp", NULL, 0, "*.bmp|*.bmp||");
    if (dialog.DoModal() == IDOK && hPicture != NULL)
    {
        if (SaveBitmapFile(hPicture, dialog.GetPathName()))
            MessageBox(PROMPT_SAVED, CAPTION_PROMPT, MB_OK | MB_ICONINFORMATION);
    }
    if (hPicture != NULL)
        ::DeleteObject(hPicture);
    // The base class is called by name because this class's OnOK does nothing; the capture closes
    // whether or not a file was written.
    CPimBaseDialog::OnOK();
}

HBITMAP CCatchScreenDlg::CaptureRect(const CRect& rectAsked, BOOL bWithTexts)
{
    if (rectAsked.Width() == 0 || rectAsked.Height() == 0)
        return NULL;
    // The part outside the screen is cut off: (-20,10,200,100) becomes (0,10,200,100). An inverted
    // rectangle ends with a width or height of 0 or less and gives NULL, so callers normalize
    // first.
    CRect rect = rectAsked;
    rect.left = std::max(rect.left, 0L);
    rect.top = std::max(rect.top, 0L);
    rect.right = std::min(rect.right, (LONG)m_nScreenWidth);
    rect.bottom = std::min(rect.bottom, (LONG)m_nScreenHeight);
    const int nWidth = rect.Width();
    if (nWidth <= 0 || rect.Height() <= 0)
        return NULL;
    const int nTitleBand = BandHeight(m_strTitle, nWidth);
    const int nSourceBand = BandHeight(m_strSource, nWidth);
    // The bands count without texts as well. An area 200 by 90 with a 10-byte title and no source
    // gives 90 + 25 + 25 = 140 rows, and with texts the picture starts at row 25.
    const int nHeight = rect.Height() + nTitleBand + nSourceBand;

    // the screen's DC: what every window shows, as the user sees it
    HDC hScreen = ::GetDC(NULL);
    if (hScreen == NULL)
        return NULL;
    ::SetBkColor(hScreen, RGB(255, 255, 255));
    ::SetTextColor(hScreen, RGB(0, 0, 0));
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // a device-independent picture: a copy of the screen into it holds what
    // the windows show (a device bitmap of the display need not)
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(hScreen, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    // Either object may be missing here, so only what was created is released.
    if (hMem == NULL || hBitmap == NULL)
    {
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
        if (hMem != NULL)
            ::DeleteDC(hMem);
        ::ReleaseDC(NULL, hScreen);
        return NULL;
    }
    // The old bitmap goes back in before the DC is deleted. The finished bitmap has to be out of
    // every DC, since SaveBitmapFile reads it with GetDIBits.
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    if (bWithTexts)
    {
        RECT rcTitle = {0, 0, nWidth, nTitleBand};
        RECT rcSource = {0, nHeight - nSourceBand, nWidth, nHeight};
        ::FillRect(hMem, &rcTitle, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        ::FillRect(hMem, &rcSource, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        // The area comes from the frozen picture, not the live screen, which by now shows the
        // dialog with its frame and fields.
        HDC hPicture = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOldPicture = ::SelectObject(hPicture, m_screenPicture.GetSafeHandle());
        ::BitBlt(hMem, 0, nTitleBand, nWidth, rect.Height(), hPicture, rect.left, rect.top, SRCCOPY);
        ::SelectObject(hPicture, hOldPicture);
        ::DeleteDC(hPicture);
        ::SetBkMode(hMem, TRANSPARENT);
        ::SetTextColor(hMem, RGB(0, 0, 0));
        ::DrawText(hMem, m_strTitle, m_strTitle.GetLength(), &rcTitle, 0);
        ::DrawText(hMem, m_strSource, m_strSource.GetLength(), &rcSource, 0);
    }
    else
    {
        // only the screen's own rows: a copy reaching past the screen's
        // bottom copies nothing at all (the band rows are never shown)
        ::BitBlt(hMem, 0, 0, nWidth, rect.Height(), hScreen, rect.left, rect.top, SRCCOPY);
    }
    ::GdiFlush();
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hScreen);

    // the clipboard takes a copy of its own, so the picture stays the caller's
    if (bWithTexts && ::OpenClipboard(m_hWnd))
    {
        ::EmptyClipboard();
        HANDLE hCopy = ::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, 0);
        // Once SetClipboardData succeeds the copy belongs to the system; it is deleted here only
        // when the clipboard refused it.
        if (hCopy != NULL && ::SetClipboardData(CF_BITMAP, hCopy) == NULL)
            ::DeleteObject(hCopy);
        ::CloseClipboard();
    }
    return hBitmap;
}

BOOL CCatchScreenDlg::SaveBitmapFile(HBITMAP hBitmap, LPCTSTR lpszPath)
{
    BITMAP info = {};
    if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(info), &info) == 0)
        return FALSE;
    HDC hScreen = ::GetDC(NULL);
    // Planes times bits per pixel gives the display's depth. A depth of 32 passes every test below
    // and stays at 24 bits without a palette; a depth of 8 gets 256 palette entries.
    const int nDepth = ::GetDeviceCaps(hScreen, PLANES) * ::GetDeviceCaps(hScreen, BITSPIXEL);
    WORD nBits = 24;
    DWORD nColours = 0;
    if (nDepth <= 1)
        nBits = 1, nColours = 2;
    else if (nDepth <= 4)
        nBits = 4, nColours = 16;
    else if (nDepth <= 8)
        nBits = 8, nColours = 256;
    const DWORD nPalette = nColours * sizeof(RGBQUAD);
    // Each row of a bitmap file is padded to a multiple of 4 bytes: 101 pixels at 24 bits take 303
    // bytes and are stored in 304.
    const DWORD nRow = ((nBits * (DWORD)info.bmWidth + 31) / 32) * 4;
    const DWORD nPixels = nRow * (DWORD)info.bmHeight;

    // header, palette and pixels in one zero-filled block
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + nPalette + nPixels, 0);
    // The header points into the block, so the block must not be resized while it is in use.
    BITMAPINFOHEADER* pHeader = (BITMAPINFOHEADER*)block.data();
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biWidth = info.bmWidth;
    pHeader->biHeight = info.bmHeight;
    pHeader->biPlanes = 1;
    pHeader->biBitCount = nBits;
    pHeader->biCompression = BI_RGB;
    HPALETTE hOldPalette = ::SelectPalette(hScreen, (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
    ::RealizePalette(hScreen);
    // GetDIBits writes the colour table, if the depth has one, right behind the header and the
    // pixels to the address given, so the block ends up in the file's own order.
    const int nRows = ::GetDIBits(hScreen, hBitmap, 0, (UINT)info.bmHeight,
                                  block.data() + sizeof(BITMAPINFOHEADER) + nPalette, (BITMAPINFO*)pHeader,
                                  DIB_RGB_COLORS);
    if (hOldPalette != NULL)
    {
        ::SelectPalette(hScreen, hOldPalette, TRUE);
        ::RealizePalette(hScreen);
    }
    ::ReleaseDC(NULL, hScreen);
    // The file is created only after this test, so a failed conversion does not replace an
    // existing file.
    if (nRows == 0)
        return FALSE;
    // GetDIBits may have filled the size fields: the file keeps them 0
    pHeader->biSizeImage = 0;
    pHeader->biXPelsPerMeter = pHeader->biYPelsPerMeter = 0;
    pHeader->biClrUsed = pHeader->biClrImportant = 0;

    HANDLE hFile = ::CreateFile(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = (DWORD)(sizeof(BITMAPFILEHEADER) + block.size());
    // The pixels follow the two headers and the palette: at 24 bits that is 14 + 40 + 0 = 54.
    fileHeader.bfOffBits = (DWORD)(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + nPalette);
    DWORD nWritten = 0, nWrittenBlock = 0;
    // The written counts are compared as well, so a short write is reported as a failure.
    const BOOL bOk = ::WriteFile(hFile, &fileHeader, sizeof(fileHeader), &nWritten, NULL) &&
                     ::WriteFile(hFile, block.data(), (DWORD)block.size(), &nWrittenBlock, NULL) &&
                     nWritten == sizeof(fileHeader) && nWrittenBlock == block.size();
    ::CloseHandle(hFile);
    return bOk;
}
