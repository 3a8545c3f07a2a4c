/*
 * Gathers Win32 helpers for fonts, bitmaps, resources, menus, window docking and icon resources.
 * SaveWindowAsBitmap copies a client area into a bitmap, has CreateDIBFromBitmap turn it into a
 * 32-bit DIB in global memory and passes that to SaveDIBToFile. SnapWindowNextTo chooses a side of
 * the anchor and leaves the move to DockWindowToSide. ReplaceExeIconGroup and ExportOwnIconGroup
 * load a whole executable into memory, find the icon group and its images through ResourceSection
 * and ByteView, and work on those bytes before they write a file.
 */
#include "base/GdiHelpers.h"
#include "base/SysPath.h"
#include <shlobj.h>
#include <vector>

// Without a face name the height and style passed in are dropped too, and a plain font of height
// 16 is made. The caller owns the returned CFont; null means GDI could not create it.
CFont* CreateNamedFont(LPCSTR lpszFace, int nHeight, int nStyle)
{
    if (lpszFace == NULL || *lpszFace == '\0')
    {
        lpszFace = "宋体";
        nHeight = 16;
        nStyle = 0;
    }
    CFont* pFont = new CFont;
    // A negative height asks GDI to match the character height instead of the cell height, which
    // would include the internal leading.
    if (!pFont->CreateFont(-nHeight, 0, 0, 0, (nStyle & FONTSTYLE_BOLD) ? FW_BOLD : FW_NORMAL,
                           (nStyle & FONTSTYLE_ITALIC) ? TRUE : FALSE, (nStyle & FONTSTYLE_UNDERLINE) ? TRUE : FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, lpszFace))
    {
        delete pFont;
        return NULL;
    }
    return pFont;
}

void SetBrushColor(CBrush* pBrush, COLORREF crColor)
{
    if (pBrush == NULL)
        return;
    // The old GDI brush goes first, because the object holds one handle at a time. The brush must
    // not be selected into a device context at this point.
    pBrush->DeleteObject();
    pBrush->CreateSolidBrush(crColor);
}

// ---------------------------------------------------------------------------
// Device-independent bitmaps

HGLOBAL CreateDIBFromBitmap(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette)
{
    // BI_BITFIELDS needs three colour masks behind the header, and the block built below has no
    // room for them.
    if (pBitmap == NULL || pBitmap->m_hObject == NULL || dwCompression == BI_BITFIELDS)
        return NULL;
    BITMAP bm;
    if (!GetObjectA(pBitmap->m_hObject, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return NULL;

    HPALETTE hPalette = pPalette != NULL ? (HPALETTE)pPalette->m_hObject : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    HDC hDC = GetDC(NULL);
    // The palette has to be selected and realized before GetDIBits translates colours through this
    // DC; the old one is put back before the DC is released.
    HPALETTE hOldPalette = SelectPalette(hDC, hPalette, FALSE);
    RealizePalette(hDC);

    BITMAPINFOHEADER bi;
    memset(&bi, 0, sizeof(bi));
    bi.biSize = sizeof(BITMAPINFOHEADER);
    bi.biWidth = bm.bmWidth;
    bi.biHeight = bm.bmHeight;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    bi.biCompression = dwCompression;

    HGLOBAL hDIB = NULL;
    // The size of the image, from the bitmap or computed.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    memcpy(info.data(), &bi, sizeof(bi));
    BITMAPINFOHEADER* pInfo = (BITMAPINFOHEADER*)info.data();
    // With a null bits pointer GetDIBits copies no pixels and only completes the header, from
    // which the image size is taken. The buffer is larger than the header so that colour data
    // written behind it stays inside.
    GetDIBits(hDC, (HBITMAP)pBitmap->m_hObject, 0, (UINT)bm.bmHeight, NULL, (BITMAPINFO*)pInfo, DIB_RGB_COLORS);
    DWORD dwImageSize = pInfo->biSizeImage;
    if (dwImageSize == 0)
    {
        // Rows are padded to whole 32-bit units: 100 by 50 pixels give 3200 bits or 400 bytes a
        // row, 20000 bytes in all. Another compression than BI_RGB reserves half as much again,
        // here 30000.
        dwImageSize = (DWORD)((32 * bm.bmWidth + 31) & ~31) / 8 * (DWORD)bm.bmHeight;
        if (dwCompression != BI_RGB)
            dwImageSize = dwImageSize * 3 / 2;
    }
    bi.biSizeImage = dwImageSize;

    // The pixels directly follow the header in one movable, zeroed block, the layout SaveDIBToFile
    // reads.
    hDIB = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + dwImageSize);
    if (hDIB != NULL)
    {
        BYTE* pDIB = (BYTE*)GlobalLock(hDIB);
        // Room for a colour table that GetDIBits may write behind the header
        // is not needed at 32 bits per pixel.
        memcpy(pDIB, &bi, sizeof(bi));
        int nLines = pDIB != NULL ? GetDIBits(hDC, (HBITMAP)pBitmap->m_hObject, 0, (UINT)bm.bmHeight,
                                              pDIB + sizeof(BITMAPINFOHEADER), (BITMAPINFO*)pDIB, DIB_RGB_COLORS)
                                  : 0;
        if (pDIB != NULL)
            GlobalUnlock(hDIB);
        // No lines copied counts as failure, and the block is freed here. Otherwise the caller
        // owns it and must release it with GlobalFree.
        if (nLines == 0)
        {
            GlobalFree(hDIB);
            hDIB = NULL;
        }
    }
    SelectPalette(hDC, hOldPalette, FALSE);
    ReleaseDC(NULL, hDC);
    return hDIB;
}

BOOL SaveDIBToFile(LPCSTR lpszPath, HGLOBAL hDIB)
{
    if (lpszPath == NULL || hDIB == NULL)
        return FALSE;
    SIZE_T nBlock = GlobalSize(hDIB);
    if (nBlock < sizeof(BITMAPINFOHEADER))
        return FALSE;
    const BYTE* pDIB = (const BYTE*)GlobalLock(hDIB);
    if (pDIB == NULL)
        return FALSE;
    const BITMAPINFOHEADER* pInfo = (const BITMAPINFOHEADER*)pDIB;
    // Up to 8 bits per pixel a colour table of 4-byte entries follows the header: 4 << 8 is 1024
    // bytes for 256 colours, 4 << 4 is 64 bytes for 16.
    DWORD dwColorTable = pInfo->biBitCount <= 8 ? (DWORD)(4u << pInfo->biBitCount) : 0;
    // GlobalSize can report more than was asked for, so the whole block is only the starting
    // value.
    DWORD dwDIBSize = (DWORD)nBlock;
    if (pInfo->biSize >= sizeof(BITMAPINFOHEADER) && pInfo->biSize + dwColorTable + pInfo->biSizeImage <= nBlock)
        dwDIBSize = pInfo->biSize + dwColorTable + (pInfo->biSizeImage != 0 ? pInfo->biSizeImage : 0);

    BITMAPFILEHEADER bf;
    bf.bfType = 0x4D42;  // "BM"
    bf.bfSize = dwDIBSize + sizeof(BITMAPFILEHEADER);
    bf.bfReserved1 = 0;
    bf.bfReserved2 = 0;
    // The pixels start behind both headers and the colour table: 14 + 40 + 0 = 54 for a 32-bit DIB
    // with a 40-byte header.
    bf.bfOffBits = sizeof(BITMAPFILEHEADER) + pInfo->biSize + dwColorTable;

    BOOL bDone = FALSE;
    HANDLE hFile = CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        DWORD dwWritten1 = 0, dwWritten2 = 0;
        // The second count is compared as well, so a partly written DIB is reported as a failure.
        bDone = WriteFile(hFile, &bf, sizeof(bf), &dwWritten1, NULL) &&
                WriteFile(hFile, pDIB, dwDIBSize, &dwWritten2, NULL) && dwWritten2 == dwDIBSize;
        CloseHandle(hFile);
    }
    GlobalUnlock(hDIB);
    return bDone;
}

BOOL SaveWindowAsBitmap(LPCSTR lpszPath, HWND hWnd)
{
    if (hWnd == NULL || !IsWindow(hWnd))
        return FALSE;
    RECT rc;
    GetClientRect(hWnd, &rc);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. A minimized
    // window can have an empty one, which leaves nothing to copy.
    if (rc.right <= 0 || rc.bottom <= 0)
        return FALSE;
    HDC hWndDC = GetDC(hWnd);
    HDC hMemDC = CreateCompatibleDC(hWndDC);
    CBitmap bitmap;
    // The bitmap is made for the window's DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    bitmap.Attach(CreateCompatibleBitmap(hWndDC, rc.right, rc.bottom));
    HGDIOBJ hOld = SelectObject(hMemDC, bitmap.m_hObject);
    BitBlt(hMemDC, 0, 0, rc.right, rc.bottom, hWndDC, 0, 0, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out before the
    // conversion.
    SelectObject(hMemDC, hOld);

    CPalette palette;
    // On a palette device up to 256 system colours are copied into a logical palette. Elsewhere
    // the palette object stays empty and null is passed on, which makes CreateDIBFromBitmap use
    // the stock palette.
    if (GetDeviceCaps(hWndDC, RASTERCAPS) & RC_PALETTE)
    {
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
        LOGPALETTE* pLog = (LOGPALETTE*)buf.data();
        pLog->palVersion = 0x300;
        pLog->palNumEntries = (WORD)GetSystemPaletteEntries(hWndDC, 0, 256, pLog->palPalEntry);
        palette.CreatePalette(pLog);
    }
    HGLOBAL hDIB = CreateDIBFromBitmap(&bitmap, BI_RGB, palette.m_hObject != NULL ? &palette : NULL);
    DeleteDC(hMemDC);
    ReleaseDC(hWnd, hWndDC);
    if (hDIB == NULL)
        return FALSE;
    SaveDIBToFile(lpszPath, hDIB);
    GlobalFree(hDIB);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Resources and files

int LoadResourceBytes(CByteArray& arrBytes, LPCSTR lpszName, LPCSTR lpszType)
{
    // Emptied first, so that a missing or empty resource leaves no earlier bytes with the caller,
    // who then gets 0.
    arrBytes.RemoveAll();
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, lpszType);
    HRSRC hRes = FindResourceA(hInst, lpszName, lpszType);
    if (hRes == NULL)
        return 0;
    DWORD dwSize = SizeofResource(hInst, hRes);
    HGLOBAL hData = LoadResource(hInst, hRes);
    const void* pData = hData != NULL ? LockResource(hData) : NULL;
    if (pData == NULL || dwSize == 0)
        return 0;
    arrBytes.SetSize((INT_PTR)dwSize);
    // Resource memory belongs to the module and is not freed here; the copy gives the caller bytes
    // of its own.
    memcpy(arrBytes.GetData(), pData, dwSize);
    return (int)dwSize;
}

BOOL LoadHtmlResource(CString& strText, int nId, LPCSTR lpszType)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    if (hInst == NULL)
        return FALSE;
    HRSRC hRes = FindResourceA(hInst, MAKEINTRESOURCEA(nId), lpszType != NULL ? lpszType : MAKEINTRESOURCEA(23));
    if (hRes == NULL)
        return FALSE;
    DWORD dwSize = SizeofResource(hInst, hRes);
    HGLOBAL hData = LoadResource(hInst, hRes);
    if (hData == NULL)
        return FALSE;
    // An empty resource is a success with empty text, whereas the failure paths leave strText as
    // it was.
    if (dwSize == 0)
    {
        strText.Empty();
        return TRUE;
    }
    const char* pData = (const char*)LockResource(hData);
    if (pData == NULL)
        return FALSE;
    // Resource data need not end in a zero, so the length is given explicitly.
    strText = CString(pData, (int)dwSize);
    return TRUE;
}

BOOL WriteBytesToFile(LPCSTR lpszPath, const void* pBytes, int nCount)
{
    // Refused before the file is opened, because CREATE_ALWAYS would already have emptied an
    // existing file.
    if (nCount <= 0 || pBytes == NULL || lpszPath == NULL)
        return FALSE;
    HANDLE hFile = CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    WriteFile(hFile, pBytes, (DWORD)nCount, &dwWritten, NULL);
    CloseHandle(hFile);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Screen, platform, menus

BOOL IsSmallScreen()
{
    // Only the width of the primary screen counts, and a width of exactly 800 is still small.
    return GetSystemMetrics(SM_CXSCREEN) <= 800;
}

BOOL IsWindowsPlatform(int nKind)
{
    OSVERSIONINFOA vi;
    // GetVersionExA fails unless the structure's size is filled in beforehand.
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!GetVersionExA(&vi))
        return FALSE;
    // nKind has its own numbering and is not a platform id: NT is 0 here, while
    // VER_PLATFORM_WIN32_NT is 2.
    switch (nKind)
    {
    case 0: return vi.dwPlatformId == VER_PLATFORM_WIN32_NT;
    case 1: return vi.dwPlatformId == VER_PLATFORM_WIN32s;
    case 2: return vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    default: return FALSE;
    }
}

int TruncateMenu(CMenu* pMenu, int nPosition)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return 0;
    int nCount = GetMenuItemCount(pMenu->m_hMenu);
    int nDeleted = 0;
    // Deleting from the end keeps the lower positions unchanged. With 5 items and nPosition 3,
    // items 4 and 3 go and 2 is returned; a negative position removes the whole menu content.
    for (int i = nCount - 1; i >= nPosition && i >= 0; i--)
    {
        if (DeleteMenu(pMenu->m_hMenu, (UINT)i, MF_BYPOSITION))
            nDeleted++;
    }
    return nDeleted;
}

void DrawTriangleMark(CDC* pDC, int nLeft, int nTop, int nRight, int nBottom, COLORREF crColor, int nDirection)
{
    if (pDC == NULL)
        return;
    // The tip sits at the middle of one edge and the base spans the opposite edge: with left 10
    // and right 20, a triangle pointing up has its tip at x 15.
    int nMidX = (nLeft + nRight) / 2;
    int nMidY = (nTop + nBottom) / 2;
    POINT pts[3];
    switch (nDirection)
    {
    case TRIANGLE_UP:
        pts[0] = {nMidX, nTop}; pts[1] = {nRight, nBottom}; pts[2] = {nLeft, nBottom};
        break;
    case TRIANGLE_DOWN:
        pts[0] = {nMidX, nBottom}; pts[1] = {nLeft, nTop}; pts[2] = {nRight, nTop};
        break;
    case TRIANGLE_LEFT:
        pts[0] = {nLeft, nMidY}; pts[1] = {nRight, nTop}; pts[2] = {nRight, nBottom};
        break;
    case TRIANGLE_RIGHT:
        pts[0] = {nRight, nMidY}; pts[1] = {nLeft, nBottom}; pts[2] = {nLeft, nTop};
        break;
    default:
        return;
    }
    HBRUSH hBrush = CreateSolidBrush(crColor);
    HGDIOBJ hOld = SelectObject(pDC->m_hDC, hBrush);
    // Polygon fills with the selected brush but draws the outline with whatever pen the DC holds,
    // so the caller decides the edge colour.
    Polygon(pDC->m_hDC, pts, 3);
    // The brush must be out of the DC before it can be deleted.
    SelectObject(pDC->m_hDC, hOld);
    DeleteObject(hBrush);
}

// ---------------------------------------------------------------------------
// Docking a window against another

void DockWindowToSide(HWND hMove, HWND hAnchor, int nSide, const RECT& rcDragged)
{
    if (hMove == NULL || hAnchor == NULL)
        return;
    RECT rcAnchor;
    GetWindowRect(hAnchor, &rcAnchor);
    int nWidth = rcDragged.right - rcDragged.left;
    int nHeight = rcDragged.bottom - rcDragged.top;
    // Only the coordinate across the docked edge is replaced below; the other one and the size
    // stay as dragged. With the anchor's left at 100 and a dragged width of 40, docking left gives
    // x 60.
    POINT pt = {rcDragged.left, rcDragged.top};
    switch (nSide)
    {
    case DOCKSIDE_RIGHT: pt.x = rcAnchor.right; break;
    case DOCKSIDE_BOTTOM: pt.y = rcAnchor.bottom; break;
    case DOCKSIDE_TOP: pt.y = rcAnchor.top - nHeight; break;
    case DOCKSIDE_LEFT: pt.x = rcAnchor.left - nWidth; break;
    default: return;
    }
    // SetWindowPos expects a child's position in its parent's client coordinates but a top-level
    // window's in screen coordinates, hence the conversion for children only.
    HWND hParent = (GetWindowLongA(hMove, GWL_STYLE) & WS_CHILD) ? GetParent(hMove) : NULL;
    if (hParent != NULL)
        ScreenToClient(hParent, &pt);
    SetWindowPos(hMove, NULL, pt.x, pt.y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SnapWindowNextTo(HWND hMove, HWND hAnchor, const RECT& rcDragged)
{
    if (hMove == NULL || hAnchor == NULL || !IsWindowVisible(hAnchor))
        return;
    RECT rcMove, rcAnchor, rcTest;
    GetWindowRect(hMove, &rcMove);
    GetWindowRect(hAnchor, &rcAnchor);
    // While the window still overlaps the anchor at its present position, no snapping takes place.
    if (IntersectRect(&rcTest, &rcMove, &rcAnchor))
        return;
    // Each strip lies outside one edge, is 15 pixels deep and stops 15 pixels short of the
    // corners. An anchor 30 pixels high or less therefore has empty side strips, which
    // IntersectRect never reports as hit.
    const int nGap = 15;
    const RECT aStrips[4] = {
        {rcAnchor.right, rcAnchor.top + nGap, rcAnchor.right + nGap, rcAnchor.bottom - nGap},    // right
        {rcAnchor.left + nGap, rcAnchor.bottom, rcAnchor.right - nGap, rcAnchor.bottom + nGap},  // bottom
        {rcAnchor.left + nGap, rcAnchor.top - nGap, rcAnchor.right - nGap, rcAnchor.top},        // top
        {rcAnchor.left - nGap, rcAnchor.top + nGap, rcAnchor.left, rcAnchor.bottom - nGap},      // left
    };
    // The first strip touched wins. The index is passed on as the side, so the order of the strips
    // must agree with the DOCKSIDE_ values.
    for (int nSide = 0; nSide < 4; nSide++)
    {
        if (IntersectRect(&rcTest, &aStrips[nSide], &rcDragged))
        {
            DockWindowToSide(hMove, hAnchor, nSide, rcDragged);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Icon resources of an executable

namespace {

const WORD RT_ICON_ID = 3;
const WORD RT_GROUP_ICON_ID = 14;

// Bounded little-endian reads of a byte buffer.
class ByteView
{
public:
    ByteView(std::vector<BYTE>& bytes) : m_bytes(bytes) {}
    bool Has(size_t nOffset, size_t nCount) const
    {
        // Subtracting avoids the overflow a sum of offset and count could have: in 100 bytes,
        // offset 98 with count 4 compares 4 with 2 and fails.
        return nOffset <= m_bytes.size() && nCount <= m_bytes.size() - nOffset;
    }
    bool Read16(size_t nOffset, WORD& w) const
    {
        if (!Has(nOffset, 2))
            return false;
        w = (WORD)(m_bytes[nOffset] | (m_bytes[nOffset + 1] << 8));
        return true;
    }
    bool Read32(size_t nOffset, DWORD& dw) const
    {
        if (!Has(nOffset, 4))
            return false;
        dw = (DWORD)m_bytes[nOffset] | ((DWORD)m_bytes[nOffset + 1] << 8) | ((DWORD)m_bytes[nOffset + 2] << 16) |
             ((DWORD)m_bytes[nOffset + 3] << 24);
        return true;
    }
    // Does no range check, so callers test the range with Has first. The pointer is good only
    // while the vector keeps its size.
    BYTE* At(size_t nOffset) { return m_bytes.data() + nOffset; }

private:
    std::vector<BYTE>& m_bytes;
};

// Locates the bytes of one resource; Entries has checked that the whole range lies inside the
// image before it stores a record.
struct ResourceData
{
    WORD wId;
    size_t nOffset;  // in the file
    DWORD dwSize;
};

// The resource section and the (id, data) entries of a resource type.
class ResourceSection
{
public:
    explicit ResourceSection(std::vector<BYTE>& image) : m_view(image), m_nStart(0), m_dwVirtual(0) {}

    bool Find(const std::vector<BYTE>& image)
    {
        static const BYTE s_aName[6] = {'.', 'r', 's', 'r', 'c', 0};
        // The first occurrence of the name is taken as the start of a section header; the headers
        // before it are not walked.
        for (size_t i = 0; i + sizeof(s_aName) <= image.size(); i++)
        {
            if (memcmp(image.data() + i, s_aName, sizeof(s_aName)) == 0)
            {
                DWORD dwRaw = 0;
                // In a section header the virtual address is 12 bytes and the file position of the
                // raw data 20 bytes from the name. Both are needed later to turn addresses into
                // file offsets.
                if (!m_view.Read32(i + 12, m_dwVirtual) || !m_view.Read32(i + 20, dwRaw) || !m_view.Has(dwRaw, 16))
                    return false;
                m_nStart = dwRaw;
                return true;
            }
        }
        return false;
    }

    // The entries of a type, each followed to its first language's data.
    bool Entries(WORD wType, std::vector<ResourceData>& entries) const
    {
        entries.clear();
        DWORD dwTypeDir = 0;
        if (!FindChild(m_nStart, wType, dwTypeDir))
            return false;
        size_t nDir = m_nStart + dwTypeDir;
        WORD wNamed = 0, wIds = 0;
        // A resource directory has a 16-byte header, with the number of named entries at 12 and of
        // id entries at 14. Entries of 8 bytes follow: a name or id, then a target.
        if (!m_view.Read16(nDir + 12, wNamed) || !m_view.Read16(nDir + 14, wIds))
            return false;
        for (int i = 0; i < wNamed + wIds; i++)
        {
            size_t nEntry = nDir + 16 + 8 * (size_t)i;
            DWORD dwName = 0, dwTarget = 0;
            if (!m_view.Read32(nEntry, dwName) || !m_view.Read32(nEntry + 4, dwTarget))
                return false;
            // Down the language directories to a data entry.
            int nDepth = 0;
            // A set high bit marks the target as a subdirectory, whose first entry is then
            // followed. The depth limit ends the walk when directories point at each other in a
            // circle.
            while ((dwTarget & 0x80000000) && nDepth++ < 4)
            {
                size_t nSub = m_nStart + (dwTarget & 0x7FFFFFFF);
                WORD wSubNamed = 0, wSubIds = 0;
                if (!m_view.Read16(nSub + 12, wSubNamed) || !m_view.Read16(nSub + 14, wSubIds) ||
                    wSubNamed + wSubIds == 0 || !m_view.Read32(nSub + 16 + 4, dwTarget))
                    return false;
            }
            if (dwTarget & 0x80000000)
                return false;
            DWORD dwRva = 0, dwSize = 0;
            if (!m_view.Read32(m_nStart + dwTarget, dwRva) || !m_view.Read32(m_nStart + dwTarget + 4, dwSize))
                return false;
            if (dwName & 0x80000000)
                continue;  // a named resource: not one of ours
            ResourceData data;
            data.wId = (WORD)dwName;
            // Turns a virtual address into a file offset: address 0x5100 in a section mapped at
            // 0x5000 and stored at 0x3000 gives 0x3100.
            data.nOffset = (size_t)dwRva - m_dwVirtual + m_nStart;
            data.dwSize = dwSize;
            // An address below the section would wrap in the subtraction above, so it is rejected
            // before the offset is used.
            if (dwRva < m_dwVirtual || !m_view.Has(data.nOffset, dwSize))
                return false;
            entries.push_back(data);
        }
        return true;
    }

private:
    bool FindChild(size_t nDir, WORD wId, DWORD& dwTarget) const
    {
        WORD wNamed = 0, wIds = 0;
        if (!m_view.Read16(nDir + 12, wNamed) || !m_view.Read16(nDir + 14, wIds))
            return false;
        for (int i = 0; i < wNamed + wIds; i++)
        {
            DWORD dwName = 0, dwOffset = 0;
            if (!m_view.Read32(nDir + 16 + 8 * (size_t)i, dwName) || !m_view.Read32(nDir + 20 + 8 * (size_t)i, dwOffset))
                return false;
            // Only an id entry that leads to a subdirectory matches. The marker bit is stripped,
            // so the result is an offset from the start of the section.
            if (!(dwName & 0x80000000) && (WORD)dwName == wId && (dwOffset & 0x80000000))
            {
                dwTarget = dwOffset & 0x7FFFFFFF;
                return true;
            }
        }
        return false;
    }

    ByteView m_view;
    size_t m_nStart;
    DWORD m_dwVirtual;
};

bool ReadWholeFile(LPCSTR lpszPath, std::vector<BYTE>& bytes)
{
    HANDLE hFile = CreateFileA(lpszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwHigh = 0;
    DWORD dwSize = GetFileSize(hFile, &dwHigh);
    // The whole file goes into memory, so sizes from 0x40000000 bytes (1 GB) up are refused.
    bool bOk = dwHigh == 0 && dwSize != INVALID_FILE_SIZE && dwSize < 0x40000000;
    if (bOk)
    {
        bytes.resize(dwSize);
        DWORD dwRead = 0;
        // An empty file succeeds with no bytes; a read that returns fewer bytes than the file size
        // fails.
        bOk = dwSize == 0 || (ReadFile(hFile, bytes.data(), dwSize, &dwRead, NULL) && dwRead == dwSize);
    }
    CloseHandle(hFile);
    return bOk;
}

const ResourceData* FindById(const std::vector<ResourceData>& entries, WORD wId)
{
    for (const ResourceData& data : entries)
    {
        if (data.wId == wId)
            return &data;
    }
    return NULL;
}

// The executable's group 10111 and its icon resources; a result code.
int LocateMainIconGroup(std::vector<BYTE>& image, std::vector<ResourceData>& icons, ResourceData& group)
{
    ResourceSection section(image);
    if (!section.Find(image))
        return ICONGROUP_NO_RESOURCES;
    std::vector<ResourceData> groups;
    if (!section.Entries(RT_GROUP_ICON_ID, groups))
        return ICONGROUP_NO_GROUP_ICONS;
    if (!section.Entries(RT_ICON_ID, icons))
        return ICONGROUP_NO_ICONS;
    const ResourceData* pGroup = FindById(groups, MAIN_ICON_GROUP_ID);
    // The 6 bytes are the group's header, whose type and count the callers read.
    if (pGroup == NULL || pGroup->dwSize < 6)
        return ICONGROUP_NO_MAIN_GROUP;
    // Copied, because pGroup points into a vector that ends with this function.
    group = *pGroup;
    return ICONGROUP_DONE;
}

} // namespace

int ReplaceExeIconGroup(LPCSTR lpszExePath, LPCSTR lpszIconPath)
{
    if (lpszExePath == NULL || *lpszExePath == '\0' || lpszIconPath == NULL || *lpszIconPath == '\0')
        return ICONGROUP_NO_ARGUMENT;
    std::vector<BYTE> image, ico;
    if (!ReadWholeFile(lpszExePath, image))
        return ICONGROUP_EXE_NOT_OPENED;
    if (!ReadWholeFile(lpszIconPath, ico))
        return ICONGROUP_ICO_NOT_OPENED;
    std::vector<ResourceData> icons;
    ResourceData group;
    int nResult = LocateMainIconGroup(image, icons, group);
    if (nResult != ICONGROUP_DONE)
        return nResult;

    ByteView exe(image), file(ico);
    WORD wGroupType = 0, wGroupCount = 0, wIcoType = 0, wIcoCount = 0;
    // Both directories start with the same 6-byte header, type at 2 and count at 4, but their
    // entries take 14 bytes in the group and 16 in the icon file. Three icons need 48 and 54
    // bytes. The counts must agree because images are exchanged one for one in place.
    if (!exe.Read16(group.nOffset + 2, wGroupType) || !exe.Read16(group.nOffset + 4, wGroupCount) ||
        !file.Read16(2, wIcoType) || !file.Read16(4, wIcoCount) || wGroupType != wIcoType ||
        wGroupCount != wIcoCount || group.dwSize < 6 + 14 * (DWORD)wGroupCount ||
        !file.Has(6, 16 * (size_t)wIcoCount))
        return ICONGROUP_MISMATCH;

    size_t nImage = 6 + 16 * (size_t)wIcoCount;  // the images follow the directory
    for (int i = 0; i < wIcoCount; i++)
    {
        size_t nGroupEntry = group.nOffset + 6 + 14 * (size_t)i;
        size_t nIcoEntry = 6 + 16 * (size_t)i;
        DWORD dwGroupSize = 0, dwIcoSize = 0;
        WORD wIconId = 0;
        // The results of these reads need no test, since the check above covers every entry of
        // both directories.
        exe.Read32(nGroupEntry + 8, dwGroupSize);
        exe.Read16(nGroupEntry + 12, wIconId);
        file.Read32(nIcoEntry + 8, dwIcoSize);
        // Nothing in the executable may move, so a new image must fit into the space of the old
        // one; a smaller one is accepted.
        if (dwIcoSize > dwGroupSize)
            return ICONGROUP_IMAGE_TOO_LARGE;
        const ResourceData* pIcon = FindById(icons, wIconId);
        if (pIcon == NULL || dwIcoSize > pIcon->dwSize || !file.Has(nImage, dwIcoSize))
            return ICONGROUP_MISMATCH;
        // Width, height, colour count, reserved byte and size from the file;
        // planes, bit count and the resource id stay.
        memcpy(exe.At(nGroupEntry), file.At(nIcoEntry), 4);
        // The last field differs: the group holds a 2-byte resource id where the icon file holds a
        // 4-byte offset, so copying stops before it.
        memcpy(exe.At(nGroupEntry + 8), file.At(nIcoEntry + 8), 4);
        memcpy(exe.At(pIcon->nOffset), file.At(nImage), dwIcoSize);
        // The offsets stored in the icon file's entries are not read, so its images have to lie
        // back to back in directory order.
        nImage += dwIcoSize;
    }

    // The executable on disk is untouched until here, so an error return from the loop leaves it
    // as it was. The image has kept its length and overwrites the file in place.
    HANDLE hFile = CreateFileA(lpszExePath, GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return ICONGROUP_EXE_NOT_OPENED;
    DWORD dwWritten = 0;
    WriteFile(hFile, image.data(), (DWORD)image.size(), &dwWritten, NULL);
    CloseHandle(hFile);
    return ICONGROUP_DONE;
}

BOOL ExportOwnIconGroup(LPCSTR lpszIconPath)
{
    if (lpszIconPath == NULL || *lpszIconPath == '\0')
        return FALSE;
    // Every missing folder of the path.
    CString strPath(lpszIconPath);
    int nSlash = strPath.ReverseFind('\\');
    // For a file directly in a drive's root, such as C:\a.ico, the backslash follows the colon and
    // there is no folder to make.
    if (nSlash > 0 && strPath[nSlash - 1] != ':')
        MakeDir(strPath.Left(nSlash), TRUE);

    char szExe[MAX_PATH + 1] = {0};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::vector<BYTE> image;
    if (!ReadWholeFile(szExe, image))
        return FALSE;
    std::vector<ResourceData> icons;
    ResourceData group;
    if (LocateMainIconGroup(image, icons, group) != ICONGROUP_DONE)
        return FALSE;
    ByteView exe(image);
    WORD wCount = 0;
    // Ensures that the entries read in the loop lie inside the group resource.
    if (!exe.Read16(group.nOffset + 4, wCount) || group.dwSize < 6 + 14 * (DWORD)wCount)
        return FALSE;

    // The group's 6-byte header is also a valid icon file header, so it is taken over unchanged.
    std::vector<BYTE> ico(image.begin() + group.nOffset, image.begin() + group.nOffset + 6);
    std::vector<BYTE> images;
    // The first image follows the directory: with two icons at 6 + 32 = 38. If that image has 1000
    // bytes, the next one starts at 1038.
    DWORD dwOffset = 6 + 16 * (DWORD)wCount;
    for (int i = 0; i < wCount; i++)
    {
        size_t nEntry = group.nOffset + 6 + 14 * (size_t)i;
        DWORD dwSize = 0;
        WORD wId = 0;
        exe.Read32(nEntry + 8, dwSize);
        exe.Read16(nEntry + 12, wId);
        const ResourceData* pIcon = FindById(icons, wId);
        if (pIcon == NULL || dwSize > pIcon->dwSize)
            return FALSE;
        // The first 12 bytes of an entry are the same in both formats; the resource id is left out
        // and replaced by the file offset.
        ico.insert(ico.end(), image.begin() + nEntry, image.begin() + nEntry + 12);
        // The offset is appended low byte first: 0x126 becomes 26 01 00 00.
        for (int b = 0; b < 4; b++)
            ico.push_back((BYTE)(dwOffset >> (8 * b)));
        images.insert(images.end(), image.begin() + pIcon->nOffset, image.begin() + pIcon->nOffset + dwSize);
        dwOffset += dwSize;
    }
    // The images are collected separately and added only now, because the directory has to be
    // complete before them.
    ico.insert(ico.end(), images.begin(), images.end());

    HANDLE hFile = CreateFileA(lpszIconPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    BOOL bDone = WriteFile(hFile, ico.data(), (DWORD)ico.size(), &dwWritten, NULL) && dwWritten == ico.size();
    CloseHandle(hFile);
    return bDone;
}

void RegisterShellFolderClsid(LPCSTR lpszClsid, LPCSTR lpszName, LPCSTR lpszIcon, LPCSTR lpszCommand)
{
    if (lpszClsid == NULL)
        return;
    // Writes the unnamed default value of a key, creating the key if needed; a null text is stored
    // as an empty string. A key that cannot be created is passed over and the remaining ones are
    // still tried.
    auto setDefault = [](HKEY hRoot, const CString& strKey, LPCSTR lpszValue) {
        HKEY hKey = NULL;
        if (RegCreateKeyExA(hRoot, strKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS)
        {
            LPCSTR psz = lpszValue != NULL ? lpszValue : "";
            // The size includes the terminating zero, as REG_SZ data requires.
            RegSetValueExA(hKey, NULL, 0, REG_SZ, (const BYTE*)psz, (DWORD)strlen(psz) + 1);
            RegCloseKey(hKey);
        }
    };
    CString strKey;
    strKey.Format("CLSID\\%s", lpszClsid);
    setDefault(HKEY_CLASSES_ROOT, strKey, lpszName);
    strKey.Format("CLSID\\%s\\DefaultIcon", lpszClsid);
    setDefault(HKEY_CLASSES_ROOT, strKey, lpszIcon);
    strKey.Format("CLSID\\%s\\Shell\\Open\\Command", lpszClsid);
    setDefault(HKEY_CLASSES_ROOT, strKey, lpszCommand);
    strKey.Format("CLSID\\%s\\ShellFolder", lpszClsid);
    HKEY hKey = NULL;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, strKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS)
    {
        const BYTE aAttributes[4] = {0x20, 0, 0, 0};
        RegSetValueExA(hKey, "Attributes", 0, REG_BINARY, aAttributes, sizeof(aAttributes));
        RegCloseKey(hKey);
    }
    strKey.Format("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\%s", lpszClsid);
    // The desktop entry comes after the class's own keys, so its name, icon and command are
    // already written when the class is listed. Writing under HKEY_LOCAL_MACHINE normally needs
    // administrator rights.
    setDefault(HKEY_LOCAL_MACHINE, strKey, lpszName);
    // Tells the shell to refresh what it has cached, so the change can show without a new logon.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, NULL, NULL);
}
