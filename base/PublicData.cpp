/*
 * Builds and tears down the program-wide display settings, and implements their fonts, brush, font
 * zoom and number measuring. The zoom is read from the registry on construction and written back
 * after each change and on destruction. SetDataSource keeps the held data source and the formula
 * engine's current one in step. The fallback font and the program formula table are file-level
 * objects that live outside the class but are released by its destructor.
 */
#include "base/PublicData.h"
#include "base/GdiHelpers.h"
#include "base/PictureList.h"
#include "base/FormulaTable.h"
#include "base/StringTokens.h"

const char* const CPublicData::s_pszFontZoomKey = "Software\\Pelloran Corp\\Client Software\\qel股票分析软件\\Font Settings";
const char* const CPublicData::s_pszFontZoomValue = "Font Zoom";

namespace {

const double FONT_ZOOM_MIN = 0.7;
const double FONT_ZOOM_MAX = 1.3;
const double FONT_ZOOM_STEP = 0.1;

// Program-wide objects of this source file, released by the destructor.
CFont* s_pFallbackFont = NULL;
CFormulaTable* s_pProgramFormulaTable = NULL;  // made by GetFormulaTable on first use

// The array stores untyped pointers, so T must be the type the items were created as for the right
// destructor to run. Emptying the array afterwards makes a second call harmless.
template <class T>
void DeleteOwned(CPtrArray& arr)
{
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        delete (T*)arr[i];
    arr.RemoveAll();
}

} // namespace

// The object itself: built by the program's start-up in its place of the
// order (or by whichever caller comes first), destroyed at the run-time exit.
CPublicData* GetDisplaySettings()
{
    static CPublicData s_publicData;
    return &s_publicData;
}

CPublicData::CPublicData()
    : m_fFontZoom(1.0f), m_pDataTipBack(NULL), m_pDataTipText(NULL), m_pDataTipFont(NULL),
      m_pFormulaEngine(NULL), m_pPictureList(NULL), m_pDataSource(NULL), m_pSysBlockNames(NULL),
      m_nVisibleCountLimit(3), m_dwDisplayOptions(0), m_dwDisplayOptions2(0), m_optionMap(10)
{
    memset(m_ahCursors, 0, sizeof(m_ahCursors));
    m_optionMap.InitHashTable(17);
    if (s_pFallbackFont == NULL)
        s_pFallbackFont = CreateNamedFont("楷体_GB2312", 18, FONTSTYLE_BOLD);
    for (int i = 0; i < 3; i++)
        m_apFormulaTables[i] = NULL;
    m_strSelfBlockName = "自选板块";
    ReadFontZoom();
}

CPublicData::~CPublicData()
{
    delete s_pFallbackFont;
    s_pFallbackFont = NULL;
    for (int i = 0; i < 3; i++)
    {
        delete m_apFormulaTables[i];
        m_apFormulaTables[i] = NULL;
    }
    delete s_pProgramFormulaTable;
    s_pProgramFormulaTable = NULL;
    delete m_pSysBlockNames;
    m_pSysBlockNames = NULL;
    delete m_pPictureList;
    m_pPictureList = NULL;
    FreeOwnedItems();
    // The cursors are shared resources of the module: forgetting them
    // releases them.
    memset(m_ahCursors, 0, sizeof(m_ahCursors));
    WriteFontZoom();
    // Passing null takes the source away from the formula engine if the engine still uses it, so
    // it is not left with a source set by this object.
    SetDataSource(NULL);
}

void CPublicData::SetDataSource(CKqDataSource* pDataSource)
{
    if (pDataSource == m_pDataSource)
        return;
    // The engine is reset only while it still uses the source held here; a source set by someone
    // else in the meantime stays in place.
    if (m_pDataSource != NULL && FormulaCurrentDataSource() == m_pDataSource)
        SetFormulaDataSource(NULL);
    m_pDataSource = pDataSource;
    if (m_pDataSource != NULL)
        m_pFormulaEngine = SetFormulaDataSource(m_pDataSource);
}

void CPublicData::FreeOwnedItems()
{
    DeleteOwned<LineStyleItem>(m_colorSnapshot);
    DeleteOwned<FontStyleItem>(m_fontSnapshot);
    DeleteOwned<SysOptionItem>(m_optionSnapshot);
    DeleteOwned<LineStyleItem>(m_indicatorLines);
    // The map refers to the same option items as m_optionList, so it is emptied before they are
    // deleted.
    m_optionMap.RemoveAll();
    DeleteOwned<SysOptionItem>(m_optionList);
    // The colour and font lists do not own their items, so only the pointers are dropped.
    m_colorList.RemoveAll();
    m_fontList.RemoveAll();
}

void CPublicData::Reserved(DWORD dwValue)
{
    UNUSED(dwValue);
}

void CPublicData::ReadFontZoom()
{
    m_fFontZoom = 1.0f;
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, s_pszFontZoomKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    float fZoom = 0.0f;
    DWORD dwType = 0, dwSize = sizeof(fZoom);
    // A value that is not exactly the size of a float is ignored and the zoom stays 1.0.
    if (RegQueryValueExA(hKey, s_pszFontZoomValue, NULL, &dwType, (BYTE*)&fZoom, &dwSize) == ERROR_SUCCESS &&
        dwSize == sizeof(fZoom))
        m_fFontZoom = fZoom;
    RegCloseKey(hKey);
    if (m_fFontZoom == 0.0f)
        m_fFontZoom = 1.0f;
}

void CPublicData::WriteFontZoom()
{
    // The key is never created: without it the zoom is not kept.
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, s_pszFontZoomKey, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return;
    RegSetValueExA(hKey, s_pszFontZoomValue, 0, REG_BINARY, (const BYTE*)&m_fFontZoom, sizeof(m_fFontZoom));
    RegCloseKey(hKey);
}

BOOL CPublicData::IsFontZoomAtLimit(bool bGrow) const
{
    // A step that would land on the bound already counts as the limit. At 1.0 the results are 1.1
    // and 0.9, both inside, so the answer is FALSE either way.
    if (bGrow)
        return (double)m_fFontZoom + FONT_ZOOM_STEP >= FONT_ZOOM_MAX;
    return (double)m_fFontZoom - FONT_ZOOM_STEP <= FONT_ZOOM_MIN;
}

BOOL CPublicData::StepFontZoom(int nSteps)
{
    float fOld = m_fFontZoom;
    if (nSteps == 0)
        m_fFontZoom = 1.0f;
    else
    {
        double dNew = (double)m_fFontZoom + nSteps * FONT_ZOOM_STEP;
        // A move that would end outside the range is dropped whole, not cut to the bound: from
        // 1.0, two steps give 1.2, while five would give 1.5 and leave 1.0.
        if (dNew >= FONT_ZOOM_MIN && dNew <= FONT_ZOOM_MAX)
            m_fFontZoom = (float)dNew;
    }
    if (m_fFontZoom == fOld)
        return FALSE;
    // Written at once: a normal close ends the process without running any
    // destructor, so the zoom would otherwise be lost.
    WriteFontZoom();
    return TRUE;
}

CFont* CPublicData::CreateFont(LPCSTR lpszFace, int nHeight, int nStyle)
{
    return CreateNamedFont(lpszFace, nHeight, nStyle);
}

CFont* CPublicData::GetUnderlineFont(HFONT hFont)
{
    LOGFONTA lf;
    // The description is read before m_fontLink is deleted, so hFont may even be the link font
    // itself. Each call remakes that one member, so a pointer returned earlier then refers to the
    // new font.
    if (hFont == NULL || GetObjectA(hFont, sizeof(lf), &lf) == 0)
        return NULL;
    m_fontLink.DeleteObject();
    // Height 0 asks for a default size and gives nothing to shrink, so the whole description is
    // replaced by that of the system font.
    if (lf.lfHeight == 0)
        GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf);
    if (lf.lfFaceName[0] == '\0' || lstrcmpiA(lf.lfFaceName, "System") == 0)
    {
        lstrcpynA(lf.lfFaceName, "宋体", LF_FACESIZE);
        lf.lfWidth = 0;
        lf.lfCharSet = 1;
        // A positive height measures the cell and a negative one the characters, so the sign
        // change switches the meaning: 16 becomes -16.
        lf.lfHeight = -lf.lfHeight;
    }
    // Makes the font two units smaller whichever sign the height has: -16 becomes -14, and 16
    // becomes 14.
    lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight + 2 : lf.lfHeight - 2;
    lf.lfUnderline = TRUE;
    if (!m_fontLink.CreateFontIndirect(&lf))
        return NULL;
    return &m_fontLink;
}

CBrush* CPublicData::SetBrushColor(COLORREF crColor)
{
    // The same brush object is reused, so pointers handed out by GetBackgroundBrush stay valid and
    // show the new colour.
    m_brBackground.DeleteObject();
    if (!m_brBackground.CreateSolidBrush(crColor))
        return NULL;
    return &m_brBackground;
}

CFont* CPublicData::GetControlFont(int nControlId, int nReserved)
{
    UNUSED(nControlId);
    UNUSED(nReserved);
    return NULL;
}

void CPublicData::MeasureNumberText(CSize& size, CDC* pDC, LPCSTR lpszText, int nLength, CFont* pSmallFont)
{
    size = CSize(0, 0);
    if (pDC == NULL || lpszText == NULL)
        return;
    CString strText = nLength < 0 ? CString(lpszText) : CString(lpszText, nLength);
    int nDot = strText.Find('.');
    // Without a point or a small font the text is measured as one piece in the font selected in
    // the DC, point and percent sign included.
    if (nDot < 0 || pSmallFont == NULL)
    {
        size = pDC->GetTextExtent(strText);
        return;
    }
    CString strWhole = strText.Left(nDot);
    CString strDecimals = strText.Mid(nDot + 1);
    // Cuts the last character when the decimals hold a percent sign. "12.34%" is measured as "12"
    // in the current font plus "34" in the small one; the point adds no width.
    if (strDecimals.Find('%') >= 0 && !strDecimals.IsEmpty())
        strDecimals.Truncate(strDecimals.GetLength() - 1);
    CSize sizeWhole = pDC->GetTextExtent(strWhole);
    CFont* pOld = pDC->SelectObject(pSmallFont);
    CSize sizeDecimals = pDC->GetTextExtent(strDecimals);
    // The caller's font is put back, so the DC leaves as it came.
    pDC->SelectObject(pOld);
    size.cx = sizeWhole.cx + sizeDecimals.cx;
    size.cy = std::max(sizeWhole.cy, sizeDecimals.cy);
}

int CPublicData::SplitText(LPCSTR lpszText, LPCSTR lpszDelimiters, CStringArray& arrParts)
{
    return TokenizeString(lpszText, lpszDelimiters, arrParts);
}

HCURSOR CPublicData::GetCursor(int nSlot) const
{
    // Slots count from 1, so slots 1 to 17 map to places 0 to 16.
    if (nSlot < 1 || nSlot > PUBLICDATA_CURSORS)
        return NULL;
    return m_ahCursors[nSlot - 1];
}

char CPublicData::GetGroupMarkChar(int n)
{
    switch (n % 3)
    {
    case 0: return '~';
    case 1: return '`';
    default: return '^';
    }
}

CFont* CPublicData::GetFallbackFont()
{
    // Null until the settings object has been constructed, because its constructor makes the font;
    // the object keeps ownership.
    return s_pFallbackFont;
}

CFormulaTable* CPublicData::GetFormulaTable()
{
    // The table is made without a lock, which suits use on one thread only. The settings
    // destructor deletes it, so callers must not.
    if (s_pProgramFormulaTable == NULL)
        s_pProgramFormulaTable = new CFormulaTable;
    return s_pProgramFormulaTable;
}
