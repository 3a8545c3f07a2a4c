#include "base/FaceImageSet.h"
#include "base/BitmapFileReader.h"
#include "base/SysPath.h"
#include <commctrl.h>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The whole file, at most FACE_INDEX_MAX_BYTES; false when it cannot be read.
bool ReadIndexFile(const CString& strPath, std::vector<char>& text)
{
    HANDLE hFile = ::CreateFileA(strPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwHigh = 0;
    DWORD dwSize = ::GetFileSize(hFile, &dwHigh);
    if (dwSize == INVALID_FILE_SIZE || dwHigh != 0 || dwSize > FACE_INDEX_MAX_BYTES)
        dwSize = FACE_INDEX_MAX_BYTES;
    text.resize(dwSize);
    DWORD dwRead = 0;
    const bool bOk = dwSize == 0 || ::ReadFile(hFile, &text[0], dwSize, &dwRead, NULL);
    ::CloseHandle(hFile);
    text.resize(bOk ? dwRead : 0);
    return bOk;
}

// The picture at the size as a DIB section of its own bit count and colour
// table, stretched through the DC (in halftone mode) as the system copies a
// picture; the picture itself when it already has the size (a section with
// bottom-up rows and no masks, as CreateDibSectionFromBytes makes). Other
// sections and two-colour pictures are copied by the system.
HBITMAP SizedPicture(HDC hDC, HBITMAP hBitmap, int nSize)
{
    DIBSECTION ds;
    if (::GetObject(hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBmih.biHeight <= 0 ||
        ds.dsBmih.biCompression != BI_RGB || ds.dsBm.bmBits == NULL || ds.dsBmih.biBitCount == 1)
        return (HBITMAP)::CopyImage(hBitmap, IMAGE_BITMAP, nSize, nSize, LR_CREATEDIBSECTION);
    if (ds.dsBm.bmWidth == nSize && ds.dsBm.bmHeight == nSize)
        return hBitmap;
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info;
    info.header = ds.dsBmih;
    info.header.biSizeImage = 0;
    const HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    const UINT nColors = ds.dsBmih.biBitCount <= 8 ? ::GetDIBColorTable(hDC, 0, 256, info.colors) : 0;
    info.header.biClrUsed = nColors;
    info.header.biClrImportant = 0;
    void* pBits = NULL;
    info.header.biWidth = info.header.biHeight = nSize;
    HBITMAP hSized = ::CreateDIBSection(hDC, (const BITMAPINFO*)&info, DIB_RGB_COLORS, &pBits, NULL, 0);
    info.header.biWidth = ds.dsBm.bmWidth;
    info.header.biHeight = ds.dsBm.bmHeight;
    const int nPixelBytes = ds.dsBmih.biBitCount / 8;
    if (hSized != NULL && pBits != NULL && nPixelBytes >= 1 && ds.dsBm.bmWidth == 2 * nSize &&
        ds.dsBm.bmHeight == 2 * nSize)
    {
        // Halved, the halftone stretch gives the first pixel of the second
        // row of each 2 x 2 block (rows as stored, bottom-up), without alpha.
        ::GdiFlush();
        DIBSECTION sized;
        ::GetObject(hSized, sizeof(sized), &sized);
        for (int y = 0; y < nSize; y++)
        {
            const BYTE* pFrom = (const BYTE*)ds.dsBm.bmBits + (size_t)(2 * y + 1) * ds.dsBm.bmWidthBytes;
            BYTE* pTo = (BYTE*)pBits + (size_t)y * sized.dsBm.bmWidthBytes;
            for (int x = 0; x < nSize; x++)
            {
                memcpy(pTo + x * nPixelBytes, pFrom + 2 * x * nPixelBytes, nPixelBytes);
                if (nPixelBytes == 4)
                    pTo[x * 4 + 3] = 0;    // the stretch keeps no alpha
            }
        }
    }
    else if (hSized != NULL)
    {
        ::SelectObject(hDC, hSized);
        ::StretchDIBits(hDC, 0, 0, nSize, nSize, 0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight, ds.dsBm.bmBits,
                        (const BITMAPINFO*)&info, DIB_RGB_COLORS, SRCCOPY);
    }
    ::SelectObject(hDC, hOld);
    return hSized;
}

// The system's masked add of a 24-bit section, done on its pixels: a
// two-colour mask set where a pixel is of the mask colour, those pixels
// blackened. NULL for other forms, which the system masks itself.
HBITMAP TakeMask(const DIBSECTION& ds, BYTE* pBits)
{
    const int nPixelBytes = 3;
    if (ds.dsBmih.biBitCount != 24 || ds.dsBmih.biCompression != BI_RGB || ds.dsBmih.biHeight <= 0)
        return NULL;
    const int cx = ds.dsBm.bmWidth;
    const int cy = ds.dsBm.bmHeight;
    const size_t nMaskStride = ((size_t)cx + 15) / 16 * 2;
    std::vector<BYTE> mask(nMaskStride * cy, 0);
    for (int y = 0; y < cy; y++)
    {
        // Section rows are bottom-up, the mask's top-down.
        BYTE* p = pBits + (size_t)(cy - 1 - y) * ds.dsBm.bmWidthBytes;
        for (int x = 0; x < cx; x++, p += nPixelBytes)
        {
            if (p[0] != GetBValue(FACE_MASK_COLOR) || p[1] != GetGValue(FACE_MASK_COLOR) ||
                p[2] != GetRValue(FACE_MASK_COLOR))
                continue;
            mask[y * nMaskStride + x / 8] |= (BYTE)(0x80 >> (x % 8));
            p[0] = p[1] = p[2] = 0;
        }
    }
    return ::CreateBitmap(cx, cy, 1, 1, mask.data());
}

// Adds the section (pixels at pBits) to the list as the system's masked add
// does.
void AddMasked(HIMAGELIST hList, HBITMAP hBitmap, const DIBSECTION& ds, BYTE* pBits)
{
    HBITMAP hMask = TakeMask(ds, pBits);
    if (hMask == NULL)
    {
        ::ImageList_AddMasked(hList, hBitmap, FACE_MASK_COLOR);
        return;
    }
    ::ImageList_Add(hList, hBitmap, hMask);
    ::DeleteObject(hMask);
}

// Adds the picture (of the list's size) to the list with the mask colour, as
// the system adds it: it takes the pixels of the mask colour out of the
// list's picture and blackens them in the picture given. Each picture goes
// in by itself: a row of pictures made for one add would be one more
// section, whose pages the system maps, fills and unmaps again, which costs
// more than the adds it saves.
void AddPicture(CImageList& list, HBITMAP hPicture)
{
    const HIMAGELIST hList = list.GetSafeHandle();
    if (hList == NULL)
        return;
    DIBSECTION ds = {};
    if (::GetObject(hPicture, sizeof(ds), &ds) == sizeof(ds) && ds.dsBmih.biCompression == BI_RGB &&
        ds.dsBmih.biHeight > 0 && ds.dsBm.bmBits != NULL)
    {
        ::GdiFlush();
        AddMasked(hList, hPicture, ds, (BYTE*)ds.dsBm.bmBits);
    }
    else
        ::ImageList_AddMasked(hList, hPicture, FACE_MASK_COLOR);
}

} // namespace

FaceImageSet::FaceImageSet() : m_nCount(0), m_nReducedCount(0)
{
    Load(GetAppDir() + FACE_FOLDER);
}

FaceImageSet::FaceImageSet(LPCSTR lpszFolder) : m_nCount(0), m_nReducedCount(0)
{
    Load(lpszFolder);
}

FaceImageSet::~FaceImageSet()
{
    Free();
}

void FaceImageSet::Free()
{
    for (HBITMAP h : m_largeBitmaps)
    {
        if (h != NULL)
            ::DeleteObject(h);
    }
    for (HBITMAP h : m_smallBitmaps)
    {
        if (h != NULL)
            ::DeleteObject(h);
    }
    m_largeBitmaps.clear();
    m_smallBitmaps.clear();
    m_largeList.DeleteImageList();
    m_smallList.DeleteImageList();
    m_largeReducedList.DeleteImageList();
    m_smallReducedList.DeleteImageList();
    m_nCount = m_nReducedCount = 0;
}

BOOL FaceImageSet::ParseIndex(const char* pText, size_t nLength, std::vector<CString>& names)
{
    names.clear();
    size_t i = 0;
    while (i < nLength && IsBlank(pText[i]))
        i++;
    bool bNegative = false;
    if (i < nLength && (pText[i] == '-' || pText[i] == '+'))
        bNegative = pText[i++] == '-';
    if (i >= nLength || pText[i] < '0' || pText[i] > '9')
        return FALSE;
    unsigned long long nWanted = 0;
    for (; i < nLength && pText[i] >= '0' && pText[i] <= '9'; i++)
    {
        if (nWanted < 0x7FFFFFFF)
            nWanted = nWanted * 10 + (pText[i] - '0');
    }
    if (bNegative)
        nWanted = 0;
    while (names.size() < nWanted)
    {
        while (i < nLength && IsBlank(pText[i]))
            i++;
        if (i >= nLength || pText[i] == '\0')
            break;
        CString strName;
        for (; i < nLength && !IsBlank(pText[i]) && pText[i] != '\0'; i++)
        {
            if (strName.GetLength() < MAX_PATH - 1)
                strName += pText[i];
        }
        names.push_back(strName);
    }
    return TRUE;
}

BOOL FaceImageSet::Load(LPCSTR lpszFolder)
{
    Free();
    const CString strFolder = lpszFolder != NULL ? lpszFolder : "";
    std::vector<char> text;
    std::vector<CString> names;
    if (!ReadIndexFile(strFolder + FACE_INDEX_FILE, text) ||
        !ParseIndex(text.empty() ? "" : &text[0], text.size(), names))
        return FALSE;
    const int n = (int)names.size();
    m_largeList.Create(FACE_LARGE_SIZE, FACE_LARGE_SIZE, ILC_COLOR16 | ILC_MASK, n + 1, FACE_LIST_GROWTH);
    m_smallList.Create(FACE_SMALL_SIZE, FACE_SMALL_SIZE, ILC_COLOR16 | ILC_MASK, n + 1, FACE_LIST_GROWTH);
    m_largeReducedList.Create(FACE_LARGE_SIZE, FACE_LARGE_SIZE, ILC_COLOR16 | ILC_MASK, n / 2 + 1, FACE_LIST_GROWTH);
    m_smallReducedList.Create(FACE_SMALL_SIZE, FACE_SMALL_SIZE, ILC_COLOR16 | ILC_MASK, n / 2 + 1, FACE_LIST_GROWTH);
    m_largeBitmaps.assign(n, (HBITMAP)NULL);
    m_smallBitmaps.assign(n, (HBITMAP)NULL);
    m_nCount = n;
    m_nReducedCount = n / 3;
    std::vector<BYTE> dib;
    DibLayout layout;
    HDC hDC = ::CreateCompatibleDC(NULL);
    ::SetStretchBltMode(hDC, HALFTONE);
    for (int i = 0; i < n; i++)
    {
        // The file is read once: the bytes checked are the bytes drawn.
        if (names[i].FindOneOf("\\/:") >= 0 || !ReadDibFile(strFolder + names[i], dib, &layout))
            continue;
        HBITMAP hLoaded = CreateDibSectionFromBytes(dib.data(), layout);
        if (hLoaded == NULL)
            continue;
        // The large picture at 32 x 32 (a picture of another size would
        // take several places of the list), the small one made of it.
        HBITMAP hLarge = SizedPicture(hDC, hLoaded, FACE_LARGE_SIZE);
        if (hLarge != hLoaded)
            ::DeleteObject(hLoaded);
        HBITMAP hSmall = hLarge != NULL ? SizedPicture(hDC, hLarge, FACE_SMALL_SIZE) : NULL;
        if (hLarge == NULL || hSmall == NULL)
        {
            if (hLarge != NULL)
                ::DeleteObject(hLarge);
            continue;
        }
        m_largeBitmaps[i] = hLarge;
        m_smallBitmaps[i] = hSmall;
        // Into the lists in the order of the names, every third name (0, 3,
        // 6 ...) into the reduced lists as well.
        AddPicture(m_largeList, hLarge);
        AddPicture(m_smallList, hSmall);
        if (i % 3 == 0)
        {
            AddPicture(m_largeReducedList, hLarge);
            AddPicture(m_smallReducedList, hSmall);
        }
    }
    ::DeleteDC(hDC);
    return TRUE;
}
