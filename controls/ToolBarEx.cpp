// CToolBarEx.
#include "controls/ToolBarEx.h"
#include "fw/afxpriv.h"
#include <algorithm>
#include "controls/CustomizeDialog.h"
#include "controls/DockContextEx.h"
#include "fw/DockBar.h"
#include "fw/ComboBox.h"
#include "controls/PimEdit.h"
#include "controls/PimShadeButton.h"
#include "fw/DockContext.h"
#include "fw/MapStringToPtr.h"
#include "fw/Menu.h"
#include "fw/PaintDC.h"
#include "fw/WindowDC.h"
#include "base/IniFile.h"
#include "base/LetterPairs.h"
#include "base/SysPath.h"

#include <commctrl.h>

// Wraps the common tool bar control with button labels, icon sizes, hosted child controls, docking
// layout, customising and saved state. InitButtons copies the control's buttons into m_arrCache,
// and label changes, the customise list, reset and restore work from those records. The text and
// icon options are static and shared by the bars, but a setter updates just the control it is
// called on. Control messages mostly go through DefWindowProc, past the message maps. InitButtons
// must run before RestoreState, which needs the records and may need the value name formed there.
IMPLEMENT_DYNCREATE(CToolBarEx, CToolBar)

BEGIN_MESSAGE_MAP(CToolBarEx, CToolBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CONTEXTMENU()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(TB_CUSTOMIZE, OnCustomize)
    ON_NOTIFY_REFLECT(TBN_BEGINADJUST, OnBeginAdjust)
    ON_NOTIFY_REFLECT(TBN_ENDADJUST, OnEndAdjust)
    ON_NOTIFY_REFLECT(TBN_CUSTHELP, OnEndAdjust)
    ON_NOTIFY_REFLECT(TBN_INITCUSTOMIZE, OnInitCustomize)
    ON_NOTIFY_REFLECT(TBN_QUERYINSERT, OnQueryInsert)
    ON_NOTIFY_REFLECT(TBN_QUERYDELETE, OnQueryDelete)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFOA, OnGetButtonInfo)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFOW, OnGetButtonInfo)
    ON_NOTIFY_REFLECT(TBN_TOOLBARCHANGE, OnToolBarChange)
    ON_NOTIFY_REFLECT(TBN_RESET, OnReset)
    ON_NOTIFY_REFLECT(TBN_SAVE, OnSave)
    ON_NOTIFY_REFLECT(TBN_RESTORE, OnRestore)
    ON_NOTIFY_REFLECT(TBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

namespace {

// Program-wide state of the bars of this kind.
int s_nTextOption = CToolBarEx::TEXT_NONE;
// The setters, a new bar, a reset and a restored state all write these two options.
int s_nIconOption = CToolBarEx::ICONS_SMALL;
// Non-null while a customise dialog is being run; OnCustomize uses it to refuse a second one.
CCustomizeDialog* s_pCustomizeDialog = NULL;
HHOOK s_hCustomizeHook = NULL;
// Set once the hook has picked its window, so that the windows created later are left alone.
BOOL s_bCustomizeAttached = FALSE;
HIMAGELIST s_hGlyphs = NULL;
// Carries the place of the SHARED_BAND_BAR bar to the bars laid out inside its row.
CToolBarEx::SharedBand s_sharedBand = { 0, 0, 0 };
// Counts living bars, so that the last one destroyed frees the glyph list.
int s_nBars = 0;

const char kBarSection[] = "工具条";
const char kBarTextKey[] = "工具条-DispText";
const char kStateSection[] = "Toolbar Setting";
const int kChevronBand = 50;     // the clickable part of the band
const int kVerticalBand = 60;    // the band a docked vertical bar keeps
const int kSeparatorWidth = 6;

CSize IconSize(int nOption)
{
    // Anything other than ICONS_LARGE counts as small.
    return nOption == CToolBarEx::ICONS_LARGE ? CSize(24, 24) : CSize(16, 15);
}

int ReadTextOption()
{
    int nValue = CToolBarEx::TEXT_NONE;
    if (!ReadIniInt(kBarSection, kBarTextKey, nValue, CToolBarEx::GetProfileFile()))
        return CToolBarEx::TEXT_NONE;
    // a stored -1 (and anything else unknown) means no labels
    if (nValue < CToolBarEx::TEXT_BELOW || nValue > CToolBarEx::TEXT_NONE)
        return CToolBarEx::TEXT_NONE;
    return nValue;
}

// The label of a command string: after its last line break.
CString LabelOf(const CString& strCommand)
{
    // "Prints the page\nPrint" gives the label "Print"; a string without a break is its own label.
    const int n = strCommand.ReverseFind('\n');
    return n < 0 ? strCommand : strCommand.Mid(n + 1);
}

} // namespace

CToolBarEx::CToolBarEx()
    : m_nToolBarId(-1), m_bHideControlsWhenVertical(TRUE), m_nInitialButtons(0), m_pDropDowns(NULL),
      m_pStringMap(NULL)
{
    ResetColors();
    m_strRegistryKey = "Software\\Pelloran Corp\\Client Software\\qel股票分析软件\\Toolbar Settings";
    // Creating a bar rereads the shared text option from the profile and sets the shared icon
    // option to small, so it also changes what the getters answer for bars that already exist.
    s_nTextOption = ReadTextOption();
    s_nIconOption = ICONS_SMALL;
    if (s_hGlyphs == NULL)
    {
        HBITMAP hGlyphs = (HBITMAP)::LoadImage(AfxFindResourceHandle(MAKEINTRESOURCE(16129), RT_BITMAP),
                                               MAKEINTRESOURCE(16129), IMAGE_BITMAP, 0, 0, 0);
        if (hGlyphs != NULL)
        {
            BITMAP bm;
            ::GetObject(hGlyphs, sizeof(bm), &bm);
            // The bitmap is a strip of 9 pixel wide glyphs, as high as the bitmap itself, with
            // magenta as the transparent colour. The list copies the pictures, so the bitmap can
            // be deleted right after.
            s_hGlyphs = ::ImageList_Create(9, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 4);
            if (s_hGlyphs != NULL)
                ::ImageList_AddMasked(s_hGlyphs, hGlyphs, RGB(255, 0, 255));
            ::DeleteObject(hGlyphs);
        }
    }
    ++s_nBars;
    // The band is kept when the horizontal style bit is missing; layout and style changes set this
    // value again later.
    m_cxRightBorder = (m_dwStyle & CBRS_ORIENT_HORZ) ? 0 : kVerticalBand;
}

CToolBarEx::~CToolBarEx()
{
    // Stores the option shared by the bars, so the last bar destroyed decides what the next start
    // reads.
    WriteIniInt(kBarSection, kBarTextKey, s_nTextOption, GetProfileFile());
    while (m_pDropDowns != NULL)
    {
        // The successor is read before the entry is deleted, as the link lies inside it.
        DropDownEntry* pNext = m_pDropDowns->pNext;
        delete m_pDropDowns;
        m_pDropDowns = pNext;
    }
    delete m_pStringMap;
    for (CWnd* pControl : m_arrControls)
    {
        // The bar owns the hosted controls. Their windows may already be gone with the bar's
        // window; one that still exists is destroyed before its object.
        if (pControl->m_hWnd != NULL)
            pControl->DestroyWindow();
        delete pControl;
    }
    if (--s_nBars == 0 && s_hGlyphs != NULL)
    {
        ::ImageList_Destroy(s_hGlyphs);
        s_hGlyphs = NULL;
    }
}

// Falls back to a fixed file name when the application has no profile name. A bare name is placed
// in the settings directory; one containing a slash or backslash counts as a path and is kept.
CString CToolBarEx::GetProfileFile()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || pApp->m_pszProfileName == NULL || *pApp->m_pszProfileName == 0)
        return GetSysPath(SYSPATH_SETTING) + "Torqu.ini";
    CString strFile = pApp->m_pszProfileName;
    if (strFile.Find('\\') < 0 && strFile.Find('/') < 0)
        strFile = GetSysPath(SYSPATH_SETTING) + strFile;
    return strFile;
}

int CToolBarEx::GetTextOption() { return s_nTextOption; }
int CToolBarEx::GetIconOption() { return s_nIconOption; }
CCustomizeDialog* CToolBarEx::GetCustomizeDialog() { return s_pCustomizeDialog; }

// Empty until it is set, as InitButtons does for a bar with an id. SaveState and RestoreState do
// nothing while it is empty.
CString CToolBarEx::GetStateValueName() const
{
    return m_strStateValueName;
}

void CToolBarEx::ResetColors()
{
    // The flat borders are drawn in the face colour.
    m_crHighlight = m_crShadow = m_crFace = ::GetSysColor(COLOR_BTNFACE);
}

int CToolBarEx::OnCreate(LPCREATESTRUCT lpcs)
{
    return CToolBar::OnCreate(lpcs) == -1 ? -1 : 0;
}

// --- Button cache and options ---------------------------------------------

int CToolBarEx::FindCached(int nCommandId) const
{
    // Separators are passed over, even one that carries an id because a control sits on it. -1
    // means unknown.
    for (size_t i = 0; i < m_arrCache.size(); ++i)
        if (m_arrCache[i].tbButton.idCommand == nCommandId && !(m_arrCache[i].tbButton.fsStyle & TBSTYLE_SEP))
            return (int)i;
    return -1;
}

// Needs the window and its buttons in place, since it reads them back from the control. Calling it
// again rebuilds the cache from the buttons then on the bar.
void CToolBarEx::InitButtons(const std::vector<ToolBarButtonInfo>* pExtra)
{
    // Bar 12 saves its state under "ToolBars-12"; an id of -1 leaves the name as it was.
    if (m_nToolBarId != -1)
        m_strStateValueName.Format("ToolBars-%i", m_nToolBarId);
    m_arrCache.clear();
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    m_arrCache.reserve(nCount);
    // Removes the list style and puts it back just for labels at the right, so the call works in
    // either direction.
    ModifyStyle(TBSTYLE_LIST, s_nTextOption == TEXT_RIGHT ? TBSTYLE_LIST : 0);
    // With mixed buttons a list-style bar shows text only on buttons marked BTNS_SHOWTEXT, which
    // ApplyTextOption sets or clears.
    DefWindowProc(TB_SETEXTENDEDSTYLE, TBSTYLE_EX_MIXEDBUTTONS,
                  s_nTextOption == TEXT_RIGHT ? TBSTYLE_EX_MIXEDBUTTONS : 0);
    for (int i = 0; i < nCount; ++i)
    {
        ToolBarButtonInfo info;
        memset(&info.tbButton, 0, sizeof(info.tbButton));
        DefWindowProc(TB_GETBUTTON, i, (LPARAM)&info.tbButton);
        CString strCommand;
        // Id 0 names no command string; the label then stays empty.
        if (info.tbButton.idCommand != 0)
            strCommand.LoadString((UINT)info.tbButton.idCommand);
        info.strLabel = LabelOf(strCommand);
        info.bInitiallyVisible = TRUE;
        m_arrCache.push_back(info);
        // The option is applied to the cached record first and the record is then written to the
        // control, so both agree.
        ApplyTextOption(m_arrCache.back());
        WriteButton(i, m_arrCache.back().tbButton);
    }
    // Taken before the extra buttons are added. RebuildImageWell counts pictures among these first
    // records, so extras do not widen the picture strip.
    m_nInitialButtons = nCount;
    // The extra buttons go into the cache but not onto the bar; the customise dialog can offer
    // them from there.
    if (pExtra != NULL)
        m_arrCache.insert(m_arrCache.end(), pExtra->begin(), pExtra->end());
    m_arrCache.shrink_to_fit();
    // Lets the control handle adjusting by the user, which produces the customise notifications
    // handled below.
    ModifyStyle(0, CCS_ADJUSTABLE);
    SetMaxTextRows();
}

void CToolBarEx::SetMaxTextRows()
{
    // With 0 text rows the control shows no labels, whatever strings the buttons have.
    DefWindowProc(TB_SETMAXTEXTROWS, s_nTextOption == TEXT_NONE ? 0 : 1, 0);
}

// Changes just the record passed in. The caller must hand it to WriteButton, or insert it, for the
// bar to show it.
void CToolBarEx::ApplyTextOption(ToolBarButtonInfo& info)
{
    TBBUTTON& button = info.tbButton;
    if ((button.fsStyle & TBSTYLE_SEP) || s_nTextOption == -1)
        return;
    INT_PTR nString = -1;
    if (s_nTextOption != TEXT_NONE && !info.strLabel.IsEmpty())
    {
        // The map remembers the pool index of each label. The control's string pool can only grow,
        // so without it switching the option back and forth would add the same texts again.
        if (m_pStringMap == NULL)
            m_pStringMap = new CMapStringToPtr(10);
        void* pIndex = NULL;
        if (m_pStringMap->Lookup(info.strLabel, pIndex))
            nString = (INT_PTR)pIndex;
        else
        {
            // the control's string pool takes a doubly terminated list
            CString strPool = info.strLabel;
            const int nLen = strPool.GetLength();
            LPSTR psz = strPool.GetBuffer(nLen + 2);
            // For "Open" the terminator is at index 4 and this second zero at index 5, hence the
            // buffer of length + 2.
            psz[nLen + 1] = 0;
            nString = (INT_PTR)DefWindowProc(TB_ADDSTRINGA, 0, (LPARAM)psz);
            // The length is given explicitly, so the string keeps its text and does not take in
            // the second zero.
            strPool.ReleaseBuffer(nLen);
            // A failed add (-1) is not remembered, so the next call tries again.
            if (nString >= 0)
                m_pStringMap->SetAt(info.strLabel, (void*)nString);
        }
    }
    switch (s_nTextOption)
    {
    case TEXT_BELOW:
        button.iString = nString;
        // Labels below need no BTNS_SHOWTEXT; that flag counts in list style with mixed buttons.
        // Autosize makes the width follow the text.
        button.fsStyle = (BYTE)((button.fsStyle | TBSTYLE_AUTOSIZE) & ~BTNS_SHOWTEXT);
        break;
    case TEXT_RIGHT:
        // A button with no label, or one refused by HasButtonText, takes the other branch and
        // shows just its picture.
        if (nString >= 0 && HasButtonText((UINT)button.idCommand))
        {
            button.iString = nString;
            button.fsStyle |= TBSTYLE_AUTOSIZE | BTNS_SHOWTEXT;
        }
        else
        {
            button.iString = -1;
            button.fsStyle = (BYTE)((button.fsStyle | TBSTYLE_AUTOSIZE) & ~BTNS_SHOWTEXT);
        }
        break;
    default:
        button.iString = -1;
        button.fsStyle = (BYTE)((button.fsStyle | TBSTYLE_AUTOSIZE) & ~BTNS_SHOWTEXT);
        break;
    }
}

// Replaces a button by deleting it and inserting the new record at the same index. An index
// without a button is ignored.
void CToolBarEx::WriteButton(int nIndex, const TBBUTTON& record)
{
    TBBUTTON current;
    memset(&current, 0, sizeof(current));
    if (!DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)&current))
        return;
    TBBUTTON button = record;
    // the state is the control's: only the record's other fields change
    button.fsState = current.fsState;
    // The comparison covers whole structures, so the reserved bytes are zeroed on both sides;
    // stray values there would make equal buttons look different.
    memset(button.bReserved, 0, sizeof(button.bReserved));
    memset(current.bReserved, 0, sizeof(current.bReserved));
    // An unchanged button costs no relayout and no flicker, so callers can write the whole bar
    // freely.
    if (memcmp(&button, &current, sizeof(button)) == 0)
        return;
    const DWORD dwStyle = GetStyle();
    // The visible style is taken off so that the control does not paint between delete and insert.
    // Afterwards it is put back only if the bar had it before.
    ModifyStyle(WS_VISIBLE, 0);
    DefWindowProc(TB_DELETEBUTTON, nIndex, 0);
    DefWindowProc(TB_INSERTBUTTON, nIndex, (LPARAM)&button);
    ForceTextMeasure();
    ModifyStyle(0, dwStyle & WS_VISIBLE);
    // Button positions are out of date from here until the delayed layout has run.
    m_bDelayedButtonLayout = TRUE;
    // A change between button and separator can move the neighbours, so the whole bar is
    // repainted; otherwise the button's own rectangle is enough.
    if ((button.fsStyle ^ current.fsStyle) & TBSTYLE_SEP)
        Invalidate();
    else
    {
        CRect rect;
        if (DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rect))
            InvalidateRect(rect);
    }
}

void CToolBarEx::ForceTextMeasure()
{
    // Sends the control two real changes of its row limit, for example 1 to 2 and back to 1, as
    // setting the same value would change nothing. Redrawing is off meanwhile so that the middle
    // state is not seen.
    const int nRows = (int)DefWindowProc(TB_GETTEXTROWS, 0, 0);
    SetRedraw(FALSE);
    DefWindowProc(TB_SETMAXTEXTROWS, nRows + 1, 0);
    DefWindowProc(TB_SETMAXTEXTROWS, nRows, 0);
    SetRedraw(TRUE);
}

// Applies the current option to the buttons on the bar by way of their cached records. A button
// without a record keeps its look.
void CToolBarEx::ApplyTextOptionToAll()
{
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button);
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        const int nCached = FindCached(button.idCommand);
        if (nCached < 0)
            continue;
        // The record is brought up to date before it is written, so a later reset or restore uses
        // the same label.
        ApplyTextOption(m_arrCache[nCached]);
        WriteButton(i, m_arrCache[nCached].tbButton);
    }
    // cached buttons outside the bar follow as well, for the next insert
    for (size_t i = 0; i < m_arrCache.size(); ++i)
        if (CommandToIndex((UINT)m_arrCache[i].tbButton.idCommand) < 0)
            ApplyTextOption(m_arrCache[i]);
}

void CToolBarEx::UpdateLayout()
{
    DefWindowProc(TB_AUTOSIZE, 0, 0);
    // Set before the frame recalculates, so that the new layout works with fresh button positions.
    m_bDelayedButtonLayout = TRUE;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL)
    {
        pFrame->RecalcLayout();
        // Has the command states updated at once, so that replaced buttons do not wait for the
        // next idle time to be enabled or checked.
        pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
}

void CToolBarEx::SetTextOptions(int nOption, BOOL bUpdate)
{
    // Stored even without a window; InitButtons applies it once there are buttons.
    s_nTextOption = nOption;
    if (m_hWnd == NULL)
        return;
    // The list and mixed styles are set before the buttons are rewritten, so labels are measured
    // in the arrangement they will be shown in.
    ModifyStyle(TBSTYLE_LIST, nOption == TEXT_RIGHT ? TBSTYLE_LIST : 0);
    DefWindowProc(TB_SETEXTENDEDSTYLE, TBSTYLE_EX_MIXEDBUTTONS, nOption == TEXT_RIGHT ? TBSTYLE_EX_MIXEDBUTTONS : 0);
    ApplyTextOptionToAll();
    SetMaxTextRows();
    // Callers that make several changes pass FALSE and run UpdateLayout once at the end.
    if (bUpdate)
        UpdateLayout();
}

void CToolBarEx::SetIconOptions(int nOption, BOOL bUpdate)
{
    // Unlike the text option, the icon option is not stored without a window.
    if (m_hWnd == NULL)
        return;
    s_nIconOption = nOption;
    // The pictures are rebuilt even when the option stays the same; OnSysColorChange relies on
    // that.
    if (nOption == ICONS_SMALL || nOption == ICONS_LARGE)
        RebuildImageWell();
    ForceTextMeasure();
    if (bUpdate)
        UpdateLayout();
}

BOOL CToolBarEx::HasButtonText(UINT)
{
    // Answers for buttons when labels stand at the right; TRUE gives a label to any button that
    // has one.
    return TRUE;
}

// The resource bitmap of the bar at the icon size, the standard greys in
// the current system colours.
void CToolBarEx::RebuildImageWell()
{
    // Reads the bitmap resource as a raw DIB, recolours a copy, stretches it to the new size and
    // swaps it in as the control's image list. Until that swap nothing of the bar has changed, so
    // the early returns leave the old pictures in use.
    const CSize sizeIcon = IconSize(s_nIconOption);
    if (m_hInstImageWell == NULL || m_hRsrcImageWell == NULL)
        return;
    HGLOBAL hGlobal = ::LoadResource(m_hInstImageWell, m_hRsrcImageWell);
    const DWORD cbResource = ::SizeofResource(m_hInstImageWell, m_hRsrcImageWell);
    const BYTE* pResource = hGlobal != NULL ? (const BYTE*)::LockResource(hGlobal) : NULL;
    if (pResource == NULL || cbResource < sizeof(BITMAPINFOHEADER))
        return;
    const BITMAPINFOHEADER* pHeader = (const BITMAPINFOHEADER*)pResource;
    // Just uncompressed bitmaps with a plain header are taken. A height of 0 is refused here, a
    // negative one is handled below.
    if (pHeader->biSize < sizeof(BITMAPINFOHEADER) || pHeader->biSize > cbResource || pHeader->biWidth <= 0 ||
        pHeader->biHeight == 0 || pHeader->biPlanes != 1 || pHeader->biCompression != BI_RGB)
        return;
    const int nBits = pHeader->biBitCount;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 24 && nBits != 32)
        return;
    // A biClrUsed of 0 means the full table for the depth: 16 entries at 4 bits, 256 at 8 bits.
    // Deeper pictures are treated as having no table.
    DWORD nColors = nBits <= 8 ? (pHeader->biClrUsed ? pHeader->biClrUsed : (1u << nBits)) : 0;
    if (nColors > 256)
        return;
    // A negative height marks a bitmap stored from the top down; the size sums need its absolute
    // value.
    const long long cx = pHeader->biWidth, cy = pHeader->biHeight < 0 ? -(long long)pHeader->biHeight : pHeader->biHeight;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits give (240 + 31) / 32 = 8 units, so 32 bytes
    // for 30 bytes of pixels.
    const long long cbStride = ((cx * nBits + 31) / 32) * 4;
    const long long cbHeader = pHeader->biSize + nColors * sizeof(RGBQUAD);
    // Header, table and pixels must fit in the resource, as that many bytes are copied next. The
    // sums are 64 bits wide, so large dimensions do not overflow first.
    if (cbHeader + cbStride * cy > (long long)cbResource)
        return;
    // Resource memory is read-only, so the colours are changed in a copy.
    std::vector<BYTE> copy(pResource, pResource + (size_t)(cbHeader + cbStride * cy));
    BITMAPINFO* pInfo = (BITMAPINFO*)copy.data();
    BYTE* pBits = copy.data() + cbHeader;

    struct Swap { COLORREF crFrom; int nSysColor; };
    // Light grey turns into the face colour, which is later given to the image list as its mask
    // colour. That is how the grey background of the pictures becomes transparent.
    const Swap swaps[] = {{RGB(0, 0, 0), COLOR_BTNTEXT}, {RGB(128, 128, 128), COLOR_BTNSHADOW},
                          {RGB(192, 192, 192), COLOR_BTNFACE}, {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    auto swapOf = [&](BYTE r, BYTE g, BYTE b, COLORREF& crTo) {
        // Just an exact match is replaced; a shade one step off keeps its colour.
        for (const Swap& s : swaps)
            if (RGB(r, g, b) == s.crFrom)
            {
                crTo = ::GetSysColor(s.nSysColor);
                return true;
            }
        return false;
    };
    if (nColors > 0)
    {
        RGBQUAD* pTable = (RGBQUAD*)((BYTE*)pInfo + pHeader->biSize);
        // At most the first 16 table entries are changed; the rest of a 256-colour table keeps its
        // colours.
        for (DWORD i = 0; i < nColors && i < 16; ++i)
        {
            COLORREF crTo;
            if (swapOf(pTable[i].rgbRed, pTable[i].rgbGreen, pTable[i].rgbBlue, crTo))
            {
                pTable[i].rgbRed = GetRValue(crTo);
                pTable[i].rgbGreen = GetGValue(crTo);
                pTable[i].rgbBlue = GetBValue(crTo);
            }
        }
    }
    else
    {
        // true-colour pictures have no table: the pixels change instead
        const int nBytes = nBits / 8;
        for (long long y = 0; y < cy; ++y)
            for (long long x = 0; x < cx; ++x)
            {
                // Pixels are stored blue, green, red, so p[2] is the red part. Rows are reached by
                // the padded stride, not by the width.
                BYTE* p = pBits + y * cbStride + x * nBytes;
                COLORREF crTo;
                if (swapOf(p[2], p[1], p[0], crTo))
                {
                    p[0] = GetBValue(crTo);
                    p[1] = GetGValue(crTo);
                    p[2] = GetRValue(crTo);
                }
            }
    }

    int nImages = 0;
    // Separators and records without a command have no picture in the strip, so they are not
    // counted.
    for (int i = 0; i < m_nInitialButtons && i < (int)m_arrCache.size(); ++i)
        if (m_arrCache[i].tbButton.idCommand != 0 && !(m_arrCache[i].tbButton.fsStyle & TBSTYLE_SEP))
            ++nImages;
    if (nImages == 0)
        return;
    // Ten pictures at the large size need a strip 10 * 24 = 240 pixels wide.
    const int cxTarget = nImages * sizeIcon.cx;
    const int cxSource = std::min<int>((int)cx, nImages * m_sizeImage.cx);

    // the picture at the new size, twice: the image list's masking
    // blackens the background of the copy it is given
    auto stretched = [&]() -> HBITMAP {
        // The bitmap is made compatible with the screen, not with the fresh memory DC, which
        // starts out with a monochrome bitmap.
        HDC hScreen = ::GetDC(NULL);
        HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, cxTarget, sizeIcon.cy);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        ::ReleaseDC(NULL, hScreen);
        if (hbm != NULL && hMem != NULL)
        {
            // The old object is selected back before the DC is deleted, so the bitmap is free for
            // use by the caller.
            HGDIOBJ hOld = ::SelectObject(hMem, hbm);
            ::SetStretchBltMode(hMem, COLORONCOLOR);
            ::StretchDIBits(hMem, 0, 0, cxTarget, sizeIcon.cy, 0, 0, cxSource, (int)cy, pBits, pInfo,
                            DIB_RGB_COLORS, SRCCOPY);
            ::SelectObject(hMem, hOld);
        }
        if (hMem != NULL)
            ::DeleteDC(hMem);
        return hbm;
    };
    HBITMAP hbmNew = stretched();
    HBITMAP hbmMask = stretched();
    // If either copy failed, the other is freed and the bar keeps its old pictures.
    if (hbmNew == NULL || hbmMask == NULL)
    {
        if (hbmNew != NULL)
            ::DeleteObject(hbmNew);
        if (hbmMask != NULL)
            ::DeleteObject(hbmMask);
        return;
    }

    // a new image list at the new size takes the picture
    HIMAGELIST hNew = ::ImageList_Create(sizeIcon.cx, sizeIcon.cy, ILC_COLOR24 | ILC_MASK, nImages, 4);
    if (hNew == NULL)
    {
        ::DeleteObject(hbmNew);
        ::DeleteObject(hbmMask);
        return;
    }
    ::ImageList_AddMasked(hNew, hbmMask, ::GetSysColor(COLOR_BTNFACE));
    ::DeleteObject(hbmMask);
    // The control hands back its previous list, which the bar destroys below once the new one is
    // in use.
    HIMAGELIST hOldList = (HIMAGELIST)DefWindowProc(TB_SETIMAGELIST, 0, (LPARAM)hNew);
    // The first copy, untouched by masking, becomes the bar's image well; the former bitmap is
    // released here.
    if (m_hbmImageWell != NULL)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmNew;
    if (hOldList != NULL && hOldList != hNew)
        ::ImageList_Destroy(hOldList);
    m_sizeImage = sizeIcon;
    DefWindowProc(TB_SETBITMAPSIZE, 0, MAKELONG(sizeIcon.cx, sizeIcon.cy));
    // Buttons are 7 pixels larger than the picture both ways: 23 x 22 for small icons, 31 x 31 for
    // large ones.
    m_sizeButton = CSize(sizeIcon.cx + 7, sizeIcon.cy + 7);
    DefWindowProc(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeButton.cx, m_sizeButton.cy));
    m_bDelayedButtonLayout = TRUE;
    Invalidate();
}

void CToolBarEx::OnSysColorChange()
{
    CToolBar::OnSysColorChange();
    // The border colours are kept in members and have to be fetched again.
    ResetColors();
    // The option is unchanged, but this call rebuilds the pictures from the resource with the new
    // system colours and lays the frame out again.
    SetIconOptions(s_nIconOption, TRUE);
}

// --- Layout -----------------------------------------------------------------

void CToolBarEx::CalcInsideRectEx(CRect& rect, BOOL bHorz)
{
    // Set before the base calculation, so that the inner rectangle already leaves out the band of
    // a vertical bar.
    m_cxRightBorder = bHorz ? 0 : kVerticalBand;
    CControlBar::CalcInsideRect(rect, bHorz);
    // the gripper: the framework's and 7 pixels more
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER)
    {
        // The extra space lies along the bar: at the left of a horizontal one, at the top of a
        // vertical one.
        if (bHorz)
            rect.left += 7;
        else
            rect.top += 7;
    }
}

void CToolBarEx::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // The const is cast away because the calculation also stores m_cxRightBorder. Asking for the
    // inside of an orientation therefore also switches the band on or off.
    const_cast<CToolBarEx*>(this)->CalcInsideRectEx(rect, bHorz);
}

void CToolBarEx::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // A floating bar loses the band in any orientation. This comes before the base call so that
    // work done there sees the new value.
    m_cxRightBorder = (dwNewStyle & CBRS_ORIENT_HORZ) || (dwNewStyle & CBRS_FLOATING) ? 0 : kVerticalBand;
    CToolBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
}

CToolBarEx::SharedBand CToolBarEx::GetSharedBand()
{
    return s_sharedBand;
}

void CToolBarEx::ResetSharedBand()
{
    // Until the SHARED_BAND_BAR bar is laid out again, the band is empty.
    s_sharedBand.nTop = s_sharedBand.nBottom = s_sharedBand.nWidth = 0;
}

CSize CToolBarEx::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    CSize size = CToolBar::CalcDynamicLayout(nLength, dwMode);
    // The band's toolbar asked for its docked length: as many first
    // buttons as it has buttons, and 32 pixels.
    if (m_nToolBarId == SHARED_BAND_BAR && nLength == -1 && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0
        && (dwMode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && m_hWnd != NULL)
    {
        const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
        CRect rcFirst(0, 0, 0, 0);
        if (nCount > 0)
            DefWindowProc(TB_GETITEMRECT, 0, (LPARAM)&rcFirst);
        // A first button 23 pixels wide and 10 buttons give 23 * 10 + 32 = 262. The first button
        // stands for the others, whatever their own widths.
        size.cx = rcFirst.Width() * nCount + 32;
        // The bars inside the band take their left edge from this width, so it has to be known
        // before they are placed.
        s_sharedBand.nWidth = size.cx;
    }
    // Controls are moved just when a layout is final, not while sizes are being tried.
    if ((dwMode & LM_COMMIT) && !m_arrControls.empty())
        PlaceControls();
    return size;
}

// Lays out three kinds of bar. Ordinary ones are left to the framework. The SHARED_BAND_BAR bar
// takes a row of its own and records its top and bottom; the bars in the id range from
// SHARED_BAND_FIRST to SHARED_BAND_LAST are put into that row. The band's bar must therefore be
// handled before them in a pass.
LRESULT CToolBarEx::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    const BOOL bBand = m_nToolBarId == SHARED_BAND_BAR;
    const BOOL bInBand = m_nToolBarId >= SHARED_BAND_FIRST && m_nToolBarId <= SHARED_BAND_LAST;
    if (!bBand && !bInBand)
        return CToolBar::OnSizeParent(wParam, lParam);
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    // Returns the style with a pending show or hide taken into account, which is why it is tested
    // instead of m_dwStyle.
    const DWORD dwStyle = RecalcDelayShow(lpLayout);
    // A hidden or unaligned bar takes no space from the frame.
    if (!(dwStyle & WS_VISIBLE) || (dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    CRect rect(lpLayout->rect);
    const CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    // A bar never gets more than the room still free in the parent.
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);
    if (bInBand)
    {
        // In the band of 30859: no row of its own.
        rect.top = s_sharedBand.nTop;
        rect.bottom = s_sharedBand.nBottom;
        // The right edge is computed from the old left edge, before that is moved. With left 0,
        // width 500 and band width 262 the bar runs from 222 to 500.
        rect.right = rect.left + size.cx;
        rect.left = s_sharedBand.nWidth - 40;
        // What is left for later windows starts below the shared row, which is not counted a
        // second time in sizeTotal.
        lpLayout->rect.top = s_sharedBand.nBottom;
        // Without hDWP the framework is just measuring, and no window may be moved.
        if (lpLayout->hDWP != NULL)
            AfxRepositionWindow(lpLayout, m_hWnd, &rect);
        return 0;
    }
    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        // Horizontal bars add up their heights and keep the greatest width; vertical ones do the
        // reverse below.
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP)
            lpLayout->rect.top += size.cy;
        else if (dwStyle & CBRS_ALIGN_BOTTOM)
        {
            // A bar at the bottom is measured from the lower edge up, and the free rectangle
            // shrinks from that side.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    }
    else if (dwStyle & CBRS_ORIENT_VERT)
    {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT)
            lpLayout->rect.left += size.cx;
        else if (dwStyle & CBRS_ALIGN_RIGHT)
        {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    // 6 pixels further left and 20 narrower than the framework's place.
    rect.left -= 6;
    // With left 0 and a size of 262 the window runs from -6 to 236. The space taken from lpLayout
    // above is still the full size.
    rect.right = rect.left + size.cx - 20;
    rect.bottom = rect.top + size.cy;
    if (lpLayout->hDWP != NULL)
    {
        AfxRepositionWindow(lpLayout, m_hWnd, &rect);
        // Recorded just when the window is really placed, so a measuring pass leaves the former
        // row in force.
        s_sharedBand.nTop = rect.top;
        s_sharedBand.nBottom = rect.bottom;
    }
    return 0;
}

BOOL CToolBarEx::IsDockedAtSide() const
{
    // Asks the dock bar for the orientation rather than this bar. A floating or undocked bar does
    // not count as being at the side.
    return m_pDockBar != NULL && !(m_dwStyle & CBRS_FLOATING) && (m_pDockBar->m_dwStyle & CBRS_ORIENT_VERT) != 0;
}

// Brings the hosted controls into line with their placeholder buttons, which are found by control
// id. A control without a placeholder stays where it is.
void CToolBarEx::PlaceControls()
{
    const BOOL bHide = m_bHideControlsWhenVertical && IsDockedAtSide();
    for (CWnd* pControl : m_arrControls)
    {
        if (pControl->m_hWnd == NULL)
            continue;
        const int nIndex = CommandToIndex((UINT)pControl->GetDlgCtrlID());
        if (nIndex < 0)
            continue;
        CRect rcControl;
        pControl->GetWindowRect(rcControl);
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, nIndex, (LPARAM)&button);
        const BYTE fsState = (BYTE)(bHide ? (button.fsState | TBSTATE_HIDDEN) : (button.fsState & ~TBSTATE_HIDDEN));
        // For a separator iBitmap holds its width. The button is rewritten just when width or
        // state differ, so repeated layouts do not disturb the bar.
        if (button.iBitmap != rcControl.Width() || button.fsState != fsState)
        {
            TBBUTTONINFO info;
            memset(&info, 0, sizeof(info));
            info.cbSize = sizeof(info);
            // TBIF_BYINDEX makes the first parameter a position; without it the control would take
            // it for a command id.
            info.dwMask = TBIF_SIZE | TBIF_STATE | TBIF_BYINDEX;
            info.cx = (WORD)rcControl.Width();
            info.fsState = fsState;
            DefWindowProc(TB_SETBUTTONINFO, nIndex, (LPARAM)&info);
        }
        if (bHide)
        {
            // The placeholder is hidden along with the control, so no gap is left in the vertical
            // bar.
            pControl->ShowWindow(SW_HIDE);
            continue;
        }
        CRect rcItem;
        // Read after the placeholder has its new size, since that moves the items behind it.
        if (!DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rcItem))
            continue;
        int y = rcItem.top;
        // Centres a lower control: in an item at 2 with height 22, an 18 pixel high control starts
        // at 2 + 4 / 2 = 4. A taller one starts at the item's top.
        if (rcControl.Height() < rcItem.Height())
            y += (rcItem.Height() - rcControl.Height()) / 2;
        pControl->SetWindowPos(NULL, rcItem.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Shows the control without activating it, so a layout does not take the focus from where
        // the user is.
        pControl->ShowWindow(SW_SHOWNA);
    }
}

// Creates a child control and sets it on the button with the same id. The bar owns the result and
// deletes it in its destructor. NULL comes back without a class or window, for a class that is not
// a window, or when creation fails.
CWnd* CToolBarEx::InsertControl(CRuntimeClass* pClass, LPCTSTR lpszText, CRect& rect, UINT nID, DWORD dwStyle)
{
    if (pClass == NULL || m_hWnd == NULL)
        return NULL;
    dwStyle |= WS_CHILD | WS_VISIBLE;
    CWnd* pControl = NULL;
    BOOL bMade = FALSE;
    // These three classes are made through their own Create; other window classes need dynamic
    // creation, and their run-time class name is used as the window class name.
    if (pClass == RUNTIME_CLASS(CComboBox))
    {
        CComboBox* pCombo = new CComboBox;
        pControl = pCombo;
        bMade = pCombo->Create(dwStyle, rect, this, nID);
    }
    else if (pClass == RUNTIME_CLASS(CPimEdit))
    {
        CPimEdit* pEdit = new CPimEdit;
        pControl = pEdit;
        bMade = pEdit->Create(dwStyle, rect, this, nID);
        if (bMade && lpszText != NULL)
            pEdit->SetWindowText(lpszText);
    }
    else if (pClass == RUNTIME_CLASS(CPimShadeButton))
    {
        CPimShadeButton* pButton = new CPimShadeButton;
        pControl = pButton;
        bMade = pButton->Create(lpszText, dwStyle, rect, this, nID);
    }
    else if (pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)) && pClass->m_pfnCreateObject != NULL)
    {
        pControl = (CWnd*)pClass->CreateObject();
        bMade = pControl != NULL && pControl->Create(pClass->m_lpszClassName, lpszText, dwStyle, rect, this, nID);
    }
    else
        return NULL;   // not a window
    if (!bMade)
    {
        // No window was made, so just the object is freed; it may also be null here.
        delete pControl;
        return NULL;
    }
    m_arrControls.push_back(pControl);

    const int nIndex = CommandToIndex(nID);
    // Without such a button the control still exists and is returned, but it stays at the
    // rectangle given by the caller.
    if (nIndex >= 0)
    {
        // The button becomes a separator as wide as the control, which keeps the space free and
        // takes no clicks.
        SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, rect.Width());
        CRect rcItem;
        GetItemRect(nIndex, rcItem);
        CRect rcControl;
        pControl->GetWindowRect(rcControl);
        int y = rcItem.top;
        if (rcControl.Height() < rcItem.Height())
            y += (rcItem.Height() - rcControl.Height()) / 2;
        pControl->SetWindowPos(NULL, rcItem.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The control takes over the bar's font.
        pControl->SendMessage(WM_SETFONT, SendMessage(WM_GETFONT), TRUE);
        UINT nStyle = GetButtonStyle(nIndex);
        // Follows the same rule as PlaceControls, so a control added to a bar docked at the side
        // starts out hidden.
        if (m_bHideControlsWhenVertical && IsDockedAtSide())
        {
            SetButtonStyle(nIndex, nStyle | TBBS_HIDDEN);
            pControl->ShowWindow(SW_HIDE);
        }
        else
        {
            SetButtonStyle(nIndex, nStyle & ~TBBS_HIDDEN);
            pControl->ShowWindow(SW_SHOW);
        }
    }
    // Keeps the bar's own painting out of the area of the child windows.
    ModifyStyle(0, WS_CLIPCHILDREN);
    return pControl;
}

// Fits the bar in between its neighbours in the same dock row. Besides returning a size it moves
// overlapping neighbours, so a call is more than a measurement.
CSize CToolBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CToolBar::CalcFixedLayout(bStretch, bHorz);
    size.cy += 1;
    // Without a dock bar or a window there are no neighbours to compare with.
    if (m_pDockBar == NULL || m_hWnd == NULL)
        return size;

    CRect rcThis;
    GetWindowRect(rcThis);
    BOOL bShared = FALSE;
    for (INT_PTR i = 0; i < m_pDockBar->m_arrBars.GetSize(); ++i)
    {
        void* p = m_pDockBar->m_arrBars[i];
        if (p == NULL || HIWORD((DWORD_PTR)p) == 0)
            continue;   // row ends and placeholders
        CControlBar* pBar = (CControlBar*)p;
        if (pBar == this || pBar->m_hWnd == NULL || !pBar->IsVisible())
            continue;
        CRect rcOther;
        pBar->GetWindowRect(rcOther);
        if (bHorz)
        {
            // Bars count as sharing a row just when their top edges are exactly equal.
            if (rcOther.top != rcThis.top)
                continue;
            bShared = TRUE;
            // A bar further right limits this one: with this bar at 0, 300 wide, and the neighbour
            // at 200, the width becomes 200.
            if (rcOther.left > rcThis.left && rcOther.left < rcThis.left + size.cx)
                size.cx = rcOther.left - rcThis.left;
            else if (rcOther.left < rcThis.left && rcOther.right > rcThis.left)
            {
                CRect rcNew = rcOther;
                // A bar on the left that reaches over this one is pushed back: one from 0 to 120
                // against a left edge of 100 moves by -20 and then ends at 100.
                rcNew.OffsetRect(rcThis.left - rcOther.right, 0);
                // The rectangles are in screen coordinates, but SetWindowPos wants those of the
                // parent.
                m_pDockBar->ScreenToClient(rcNew);
                pBar->SetWindowPos(NULL, rcNew.left, rcNew.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        else
        {
            // The same for a vertical dock bar, with columns in place of rows and heights in place
            // of widths.
            if (rcOther.left != rcThis.left)
                continue;
            bShared = TRUE;
            if (rcOther.top > rcThis.top && rcOther.top < rcThis.top + size.cy)
                size.cy = rcOther.top - rcThis.top;
            else if (rcOther.top < rcThis.top && rcOther.bottom > rcThis.top)
            {
                CRect rcNew = rcOther;
                rcNew.OffsetRect(0, rcThis.top - rcOther.bottom);
                m_pDockBar->ScreenToClient(rcNew);
                pBar->SetWindowPos(NULL, rcNew.left, rcNew.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    // The limits by the frame and the minimum length apply just to a bar that shares its row or
    // column.
    if (bShared)
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL)
        {
            CRect rcFrame;
            pFrame->GetWindowRect(rcFrame);
            if (bHorz)
                size.cx = std::min<int>(size.cx, rcFrame.right - rcThis.left);
            else
                size.cy = std::min<int>(size.cy, rcFrame.bottom + 20 - rcThis.top);
        }
        // A close neighbour cannot squeeze the bar below 48 pixels: 30 becomes 48. This comes
        // last, so it also overrides the limit set by the frame.
        if (bHorz)
            size.cx = std::max<int>(size.cx, 48);
        else
            size.cy = std::max<int>(size.cy, 48);
    }
    return size;
}

// --- Chevron -----------------------------------------------------------------

UINT CToolBarEx::OnNcHitTest(CPoint point)
{
    // the band below the buttons of a vertical bar takes clicks
    if (m_cxRightBorder > 0 && !(m_dwStyle & CBRS_FLOATING))
    {
        CRect rcWindow;
        GetWindowRect(rcWindow);
        // Answering HTCLIENT makes a press here arrive in OnLButtonDown instead of as a non-client
        // click. With the window's bottom at 500 the band begins at 450.
        if (rcWindow.PtInRect(point) && point.y >= rcWindow.bottom - kChevronBand)
            return HTCLIENT;
    }
    return CToolBar::OnNcHitTest(point);
}

void CToolBarEx::GetChevronButtons(std::vector<int>& arrIndexes)
{
    arrIndexes.clear();
    if (m_hWnd == NULL)
        return;
    // A pending layout has to run first, or the item rectangles below would be out of date.
    if (m_bDelayedButtonLayout)
        Layout();
    CRect rcWindow;
    GetWindowRect(rcWindow);
    CPoint ptClient(0, 0);
    ClientToScreen(&ptClient);
    // the band's top in client coordinates
    const int yBand = rcWindow.bottom - kChevronBand - ptClient.y;
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    // Goes from the last button upwards and stops at the first one that ends above the band, so
    // the buttons have to run downwards in index order.
    for (int i = nCount - 1; i >= 0; --i)
    {
        CRect rc;
        if (!DefWindowProc(TB_GETITEMRECT, i, (LPARAM)&rc))
            continue;
        // With the window's bottom at 500 and the client's top at 100, the band starts at 350; a
        // button ending exactly there is still included.
        if (rc.bottom < yBand)
            break;
        // Inserting at the front gives ascending indexes although the walk is backwards.
        arrIndexes.insert(arrIndexes.begin(), i);
    }
}

HMENU CToolBarEx::BuildChevronMenu(const std::vector<int>& arrIndexes)
{
    HMENU hMenu = ::CreatePopupMenu();
    // Walks backwards and inserts at position 0, so the menu ends up in the order of the bar. The
    // caller has to destroy the menu.
    for (auto it = arrIndexes.rbegin(); it != arrIndexes.rend(); ++it)
    {
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, *it, (LPARAM)&button);
        if (button.fsStyle & TBSTYLE_SEP)
        {
            ::InsertMenu(hMenu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
            continue;
        }
        CString strCommand;
        // A button whose command has no string is left out of the menu.
        if (!strCommand.LoadString((UINT)button.idCommand))
            continue;
        const int n = strCommand.Find('\n');
        // Takes the part before the first break, unlike LabelOf: "Prints the page\nPrint" appears
        // as "Prints the page".
        const CString strItem = n < 0 ? strCommand : strCommand.Left(n);
        const DropDownEntry* pEntry = m_pDropDowns;
        while (pEntry != NULL && pEntry->nCommandId != (UINT)button.idCommand)
            pEntry = pEntry->pNext;
        HMENU hLoaded = pEntry != NULL && pEntry->nMenuId != 0
                            ? ::LoadMenu(AfxFindResourceHandle(MAKEINTRESOURCE(pEntry->nMenuId), RT_MENU),
                                         MAKEINTRESOURCE(pEntry->nMenuId))
                            : NULL;
        HMENU hSource = hLoaded != NULL ? ::GetSubMenu(hLoaded, 0) : NULL;
        if (hSource != NULL)
        {
            // The items are copied into a new menu because the loaded one is destroyed before the
            // result is shown.
            HMENU hSub = ::CreatePopupMenu();
            const int nItems = ::GetMenuItemCount(hSource);
            for (int k = 0; k < nItems; ++k)
            {
                char sz[256] = "";
                ::GetMenuString(hSource, k, sz, sizeof(sz), MF_BYPOSITION);
                const UINT nId = ::GetMenuItemID(hSource, k);
                // Id 0 is a separator and -1 a nested submenu; nested submenus are not copied.
                if (nId == 0)
                    ::AppendMenu(hSub, MF_SEPARATOR, 0, NULL);
                else if (nId != (UINT)-1)
                    ::AppendMenu(hSub, MF_STRING, nId, sz);
            }
            ::InsertMenu(hMenu, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)hSub, strItem);
        }
        else
            ::InsertMenu(hMenu, 0, MF_BYPOSITION | MF_STRING, (UINT)button.idCommand, strItem);
        if (hLoaded != NULL)
            ::DestroyMenu(hLoaded);
    }
    return hMenu;
}

void CToolBarEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rcWindow;
    GetWindowRect(rcWindow);
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The same band test as in OnNcHitTest, again in screen coordinates; the two must stay in
    // step.
    if (m_cxRightBorder > 0 && !(m_dwStyle & CBRS_FLOATING) && ptScreen.y >= rcWindow.bottom - kChevronBand)
    {
        std::vector<int> arrIndexes;
        GetChevronButtons(arrIndexes);
        HMENU hMenu = BuildChevronMenu(arrIndexes);
        CWnd* pMain = AfxGetMainWnd();
        // The owner receives the command chosen in the menu. It is the main window where there is
        // one, otherwise the bar's parent.
        HWND hOwner = pMain != NULL ? pMain->m_hWnd : ::GetParent(m_hWnd);
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        ::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_LEFTBUTTON, ptCursor.x, ptCursor.y, 0, hOwner, NULL);
        ::DestroyMenu(hMenu);   // submenus go with it
        return;
    }
    // on no button of a docked bar: the bar is dragged
    const int nHit = (int)DefWindowProc(TB_HITTEST, 0, (LPARAM)&point);
    // The hit test is negative on separators as well as on empty places, so a docked bar can be
    // dragged by either.
    if (m_pDockContext != NULL && m_pDockBar != NULL && !(m_dwStyle & CBRS_FLOATING) && nHit < 0)
    {
        m_pDockContext->StartDrag(ptScreen);
        return;
    }
    // Calls CWnd's handler directly, past that of the framework's bar classes, so the press goes
    // on to the tool bar control.
    CWnd::OnLButtonDown(nFlags, point);
}

// Handles the message without doing anything, so it is not passed up to the parent by default
// processing.
void CToolBarEx::OnContextMenu(CWnd*, CPoint) {}

// --- Painting ----------------------------------------------------------------

void CToolBarEx::OnNcPaint()
{
    // Just flat bars are painted here; others keep the framework's frame.
    if (!(GetStyle() & TBSTYLE_FLAT))
    {
        CToolBar::OnNcPaint();
        return;
    }
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(rectClient);
    CRect rectWindow;
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    // Window DC coordinates start at the window's corner, so both rectangles are shifted by the
    // same offset.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    // The client area is cut out so that filling the frame below does not paint over the buttons.
    dc.ExcludeClipRect(rectClient);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);

    // one-pixel borders in the field colours
    const BOOL b3d = (m_dwStyle & CBRS_BORDER_3D) != 0;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc.FillSolidRect(0, 0, 1, rectWindow.Height(), b3d ? m_crHighlight : m_crShadow);
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc.FillSolidRect(0, 0, rectWindow.Width(), 1, b3d ? m_crHighlight : m_crShadow);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc.FillSolidRect(rectWindow.right - 1, 0, 1, rectWindow.Height(), m_crShadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc.FillSolidRect(0, rectWindow.bottom - 1, rectWindow.Width(), 1, m_crShadow);
    CRect rcInside = rectWindow;
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rcInside.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rcInside.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rcInside.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rcInside.bottom -= 1;
    // Fills what lies inside the border lines and outside the client.
    dc.FillSolidRect(rcInside, ::GetSysColor(COLOR_BTNFACE));
    // Must follow the fill, which would otherwise cover the dots.
    DrawGripper(&dc, rectWindow);

    // the chevron glyphs in the band of a vertical bar
    if (s_hGlyphs != NULL && m_cxRightBorder > 0 && !(m_dwStyle & CBRS_FLOATING) && m_nToolBarId != SHARED_BAND_BAR)
    {
        // glyph 19 at the band's left edge, glyph 18 13 pixels in from its right
        const int y = rectWindow.bottom - kChevronBand;
        ::ImageList_Draw(s_hGlyphs, 19, dc.m_hDC, rectWindow.left, y, ILD_TRANSPARENT);
        ::ImageList_Draw(s_hGlyphs, 18, dc.m_hDC, rectWindow.right - 13, y, ILD_TRANSPARENT);
    }
}

void CToolBarEx::DrawGripper(CDC* pDC, const CRect& rect)
{
    // The gripper belongs to docked bars; with the floating bit set nothing is drawn.
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER)
        return;
    const COLORREF crDot = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_ORIENT_HORZ)
    {
        // Draws two columns of dots, 3 and 5 pixels from the left edge, on alternate rows. A
        // height of 30 gives i = 0 to 20, so 11 dots in each column.
        for (int i = 0; i < rect.Height() - 8; i += 2)
            for (int x = rect.left + 3; x <= rect.left + 6; x += 2)
                pDC->SetPixel(x, rect.top + 4 + i, crDot);
    }
    else
    {
        // For a vertical bar the same pattern lies across the top as two rows.
        for (int i = 0; i < rect.Width() - 8; i += 2)
            for (int y = rect.top + 3; y <= rect.top + 6; y += 2)
                pDC->SetPixel(rect.left + 4 + i, y, crDot);
    }
}

void CToolBarEx::OnPaint()
{
    // The base paints first and validates the window; the stripes are then drawn over the result
    // with a client DC.
    CToolBar::OnPaint();
    // control placeholders hide the separator line behind the control
    CClientDC dc(this);
    const int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, i, (LPARAM)&button);
        // A separator with an id is the placeholder of a control; plain separators have id 0 and
        // keep their line.
        if (!(button.fsStyle & TBSTYLE_SEP) || button.idCommand == 0)
            continue;
        CRect rc;
        // Covers 2 pixels around the middle: an item from 40 to 140 is filled at x = 89 and 90.
        if (DefWindowProc(TB_GETITEMRECT, i, (LPARAM)&rc))
            dc.FillSolidRect((rc.left + rc.right) / 2 - 1, rc.top, 2, rc.Height(), m_crFace);
    }
}

// --- Docking and drop-downs -------------------------------------------------

void CToolBarEx::EnableDocking(DWORD dwDockStyle)
{
    // Set before the base call, which creates the standard context just when there is none yet.
    if (m_pDockContext == NULL)
        m_pDockContext = new CDockContextEx(this);
    CToolBar::EnableDocking(dwDockStyle);
    if (GetOwner() == NULL || m_hWndOwner == NULL)
        SetOwner(GetParent());
}

// Registers the menu shown for a command; a second call for the same command replaces the menu id.
// The entry is kept even while the button is off the bar, but the button style is set just when it
// is there now.
void CToolBarEx::SetButtonDropDown(UINT nCommandId, UINT nMenuId, DWORD dwFlag)
{
    DropDownEntry* pEntry = m_pDropDowns;
    while (pEntry != NULL && pEntry->nCommandId != nCommandId)
        pEntry = pEntry->pNext;
    if (pEntry == NULL)
    {
        pEntry = new DropDownEntry{m_pDropDowns, nCommandId, nMenuId};
        m_pDropDowns = pEntry;
    }
    else
        pEntry->nMenuId = nMenuId;
    const int nIndex = CommandToIndex(nCommandId);
    if (nIndex >= 0)
    {
        UINT nStyle = GetButtonStyle(nIndex) | TBBS_DROPDOWN;
        // A value in the high word makes the whole button open the menu, one in the low word
        // switches the arrows on for the bar: 0x10001 does both.
        if (dwFlag >= 0x10000)
            nStyle |= BTNS_WHOLEDROPDOWN;
        SetButtonStyle(nIndex, nStyle);
    }
    if (LOWORD(dwFlag) != 0)
    {
        // A mask of 0 makes the set message replace the whole extended style, so the present bits
        // are read and kept.
        const DWORD dwEx = (DWORD)DefWindowProc(TB_GETEXTENDEDSTYLE, 0, 0);
        DefWindowProc(TB_SETEXTENDEDSTYLE, 0, dwEx | TBSTYLE_EX_DRAWDDARROWS);
    }
}

void CToolBarEx::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTOOLBAR* pInfo = (NMTOOLBAR*)pNMHDR;
    *pResult = 0;
    // Without a button, an entry or a menu id the result stays 0 and nothing is shown.
    const int nIndex = CommandToIndex((UINT)pInfo->iItem);
    CRect rc;
    if (nIndex < 0 || !DefWindowProc(TB_GETITEMRECT, nIndex, (LPARAM)&rc))
        return;
    ClientToScreen(rc);
    const DropDownEntry* pEntry = m_pDropDowns;
    while (pEntry != NULL && pEntry->nCommandId != (UINT)pInfo->iItem)
        pEntry = pEntry->pNext;
    if (pEntry == NULL || pEntry->nMenuId == 0)
        return;
    HMENU hMenu = ::LoadMenu(AfxFindResourceHandle(MAKEINTRESOURCE(pEntry->nMenuId), RT_MENU),
                             MAKEINTRESOURCE(pEntry->nMenuId));
    // The first submenu is the one shown; a menu resource's top level is a bar and cannot pop up
    // itself.
    HMENU hSub = hMenu != NULL ? ::GetSubMenu(hMenu, 0) : NULL;
    if (hSub != NULL)
    {
        // The button's rectangle is the area to avoid, so a menu without room below is placed
        // without covering the button.
        TPMPARAMS params = {sizeof(params), rc};
        CWnd* pMain = AfxGetMainWnd();
        ::TrackPopupMenuEx(hSub, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, rc.left, rc.bottom,
                           pMain != NULL ? pMain->m_hWnd : ::GetParent(m_hWnd), &params);
        *pResult = 1;
    }
    // Destroying the loaded menu also frees the submenu, so this waits until tracking is over.
    if (hMenu != NULL)
        ::DestroyMenu(hMenu);
}

// --- Customising -------------------------------------------------------------

LRESULT CALLBACK CToolBarEx::CustomizeHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A copy, because the static handle is cleared below when subclassing fails, while the call to
    // the next hook still passes it on.
    const HHOOK hHook = s_hCustomizeHook;
    if (nCode == HCBT_CREATEWND && !s_bCustomizeAttached && s_pCustomizeDialog != NULL)
    {
        // the first window made now is the common customise dialog
        s_bCustomizeAttached = TRUE;
        // If the window cannot be taken over, the hook and the dialog object go at once.
        // OnCustomize then finds null and cleans up no second time.
        if (!s_pCustomizeDialog->SubclassWindow((HWND)wParam))
        {
            ::UnhookWindowsHookEx(s_hCustomizeHook);
            s_hCustomizeHook = NULL;
            delete s_pCustomizeDialog;
            s_pCustomizeDialog = NULL;
        }
    }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

LRESULT CToolBarEx::OnCustomize(WPARAM, LPARAM)
{
    if (s_pCustomizeDialog != NULL)
        return 0;   // one customising at a time
    // Object, flag and hook must be ready before Default, in which the control creates and runs
    // its dialog.
    s_pCustomizeDialog = new CCustomizeDialog(this, s_nTextOption, s_nIconOption);
    s_bCustomizeAttached = FALSE;
    // The hook is limited to this thread, so windows made by other threads do not trigger it.
    s_hCustomizeHook = ::SetWindowsHookEx(WH_CBT, CustomizeHookProc, NULL, ::GetCurrentThreadId());
    const LRESULT lResult = Default();
    if (s_hCustomizeHook != NULL)
        ::UnhookWindowsHookEx(s_hCustomizeHook);
    s_hCustomizeHook = NULL;
    CCustomizeDialog* pDialog = s_pCustomizeDialog;
    // The static pointer is cleared before the object is deleted, so nothing can reach it through
    // GetCustomizeDialog afterwards.
    s_pCustomizeDialog = NULL;
    if (pDialog != NULL)
    {
        // Detaches from a window that still exists, so the object is not deleted while it is
        // receiving messages.
        if (pDialog->m_hWnd != NULL)
            pDialog->UnsubclassWindow();
        delete pDialog;
    }
    // The result of customising is saved right away, including the text and icon options.
    SaveState();
    return lResult;
}

void CToolBarEx::OnBeginAdjust(NMHDR*, LRESULT* pResult) { *pResult = 0; }
void CToolBarEx::OnEndAdjust(NMHDR*, LRESULT* pResult) { *pResult = 0; }
// Hides the Help button of the customise dialog.
void CToolBarEx::OnInitCustomize(NMHDR*, LRESULT* pResult) { *pResult = TBNRF_HIDEHELP; }
// A nonzero answer allows a button to be inserted at the place asked about.
void CToolBarEx::OnQueryInsert(NMHDR*, LRESULT* pResult) { *pResult = 1; }

void CToolBarEx::OnQueryDelete(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTOOLBAR* pInfo = (NMTOOLBAR*)pNMHDR;
    *pResult = 1;
    // A hidden button may not be removed. That protects the placeholders of controls that are
    // hidden while the bar is docked at the side.
    if (pInfo->tbButton.idCommand != 0 && CommandToIndex((UINT)pInfo->tbButton.idCommand) >= 0 &&
        GetToolBarCtrl().IsButtonHidden(pInfo->tbButton.idCommand))
        *pResult = 0;
}

void CToolBarEx::OnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The control asks for one index after another and stops at the answer 0. The whole cache is
    // listed this way, including extras that are not on the bar.
    if (pNMHDR->code == TBN_GETBUTTONINFOW)
    {
        NMTOOLBARW* pInfo = (NMTOOLBARW*)pNMHDR;
        if (pInfo->iItem < 0 || pInfo->iItem >= (int)m_arrCache.size())
            return;
        const ToolBarButtonInfo& info = m_arrCache[pInfo->iItem];
        pInfo->tbButton = info.tbButton;
        if (pInfo->pszText != NULL && pInfo->cchText > 0)
        {
            // A label too long for the buffer makes the conversion return 0; the text is then
            // emptied instead of being left half written.
            const int n = ::MultiByteToWideChar(CP_ACP, 0, info.strLabel, -1, pInfo->pszText, pInfo->cchText);
            if (n == 0)
                pInfo->pszText[0] = 0;
            // Ends the text within the buffer in any case.
            pInfo->pszText[pInfo->cchText - 1] = 0;
        }
        *pResult = 1;
        return;
    }
    NMTOOLBARA* pInfo = (NMTOOLBARA*)pNMHDR;
    // The ANSI form follows the same rules, except that a long label is cut to fit.
    if (pInfo->iItem < 0 || pInfo->iItem >= (int)m_arrCache.size())
        return;
    const ToolBarButtonInfo& info = m_arrCache[pInfo->iItem];
    pInfo->tbButton = info.tbButton;
    if (pInfo->pszText != NULL && pInfo->cchText > 0)
        lstrcpynA(pInfo->pszText, info.strLabel, pInfo->cchText);
    *pResult = 1;
}

void CToolBarEx::OnToolBarChange(NMHDR*, LRESULT* pResult)
{
    // The user may have added or removed buttons, so the option is applied to the whole bar again;
    // the layout then runs once.
    SetTextOptions(s_nTextOption, FALSE);
    UpdateLayout();
    *pResult = 0;
}

void CToolBarEx::OnReset(NMHDR*, LRESULT* pResult)
{
    int nCount = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    // Deletes index 0 again and again, since the remaining buttons move up.
    while (nCount-- > 0)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    // Must be set before the records are inserted, as ApplyTextOption reads it; otherwise they
    // would come back with the old labels.
    s_nTextOption = TEXT_NONE;
    for (ToolBarButtonInfo& info : m_arrCache)
    {
        // Records not marked as initially visible stay in the cache and off the bar.
        if (!info.bInitiallyVisible)
            continue;
        ApplyTextOption(info);
        DefWindowProc(TB_ADDBUTTONS, 1, (LPARAM)&info.tbButton);
    }
    SetTextOptions(TEXT_NONE, FALSE);
    SetIconOptions(ICONS_SMALL, FALSE);
    // A dialog that is open gets the same options, so that its choices match the bar.
    if (s_pCustomizeDialog != NULL)
    {
        s_pCustomizeDialog->SetTextOption(TEXT_NONE);
        s_pCustomizeDialog->SetIconOption(ICONS_SMALL);
    }
    UpdateLayout();
    *pResult = 1;
}

// --- Saved state -------------------------------------------------------------

void CToolBarEx::OnSave(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTBSAVE* pSave = (NMTBSAVE*)pNMHDR;
    *pResult = 0;
    // The item -1 announces the start of saving; the calls for single buttons need no additions.
    if (pSave->iItem != -1)
        return;
    // the two options go before the button records
    const DWORD cbData = pSave->cbData + 8;
    DWORD* pData = (DWORD*)::LocalAlloc(LPTR, cbData);
    if (pData == NULL)
        return;
    // The block holds the icon option, the text option and then the records. The control writes
    // from pCurrent on, so 80 bytes of records make a block of 88.
    pData[0] = (DWORD)s_nIconOption;
    pData[1] = (DWORD)s_nTextOption;
    pSave->pData = pData;
    pSave->pCurrent = pData + 2;
    pSave->cbData = cbData;
    // The control still uses the block after this handler returns, so SaveState frees it once the
    // save message is done.
    m_vecSaveBlocks.push_back(pData);
}

BOOL CToolBarEx::FillRestoredButton(TBBUTTON& button) const
{
    if (button.idCommand == 0 || (button.fsStyle & TBSTYLE_SEP))
    {
        // A separator is rebuilt with fixed values, so whatever was saved for its width or text
        // does not matter.
        button.idCommand = 0;
        button.fsStyle = TBSTYLE_SEP;
        button.iBitmap = kSeparatorWidth;
        button.iString = -1;
        button.fsState = (BYTE)(button.fsState | TBSTATE_ENABLED);
        return TRUE;
    }
    const int nCached = FindCached(button.idCommand);
    // An unknown command returns FALSE, and OnRestore then leaves the control's record as it is.
    if (nCached < 0)
        return FALSE;
    // The saved block just names the command; picture, style, label and state come from the cache
    // as it is now.
    button = m_arrCache[nCached].tbButton;
    return TRUE;
}

void CToolBarEx::OnRestore(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTBRESTORE* pRestore = (NMTBRESTORE*)pNMHDR;
    *pResult = 0;
    if (pRestore->iItem == -1)
    {
        // a block that is not the two options and whole records is refused
        const int cbRecord = pRestore->cbBytesPerRecord;
        // Tested before the division below, so a record size of 0 or a block shorter than the two
        // options cannot get that far.
        if (pRestore->pData == NULL || pRestore->cbData < 8 || cbRecord <= 0 ||
            (pRestore->cbData - 8) % (UINT)cbRecord != 0)
        {
            *pResult = 1;
            return;
        }
        const int nIcon = (int)pRestore->pCurrent[0];
        const int nText = (int)pRestore->pCurrent[1];
        // Both options are checked before either is stored, so a refused block leaves the shared
        // options untouched.
        if (nIcon < ICONS_SMALL || nIcon > ICONS_LARGE || nText < TEXT_BELOW || nText > TEXT_NONE)
        {
            *pResult = 1;
            return;
        }
        s_nIconOption = nIcon;
        s_nTextOption = nText;
        // Steps over the two options so that the control reads the first record next.
        pRestore->pCurrent += 2;
        // The button count must leave out the 8 bytes of options: 88 bytes with 8 byte records
        // hold (88 - 8) / 8 = 10 buttons.
        pRestore->cButtons = (int)((pRestore->cbData - 8) / (UINT)cbRecord);
        return;
    }
    TBBUTTON button = pRestore->tbButton;
    if (FillRestoredButton(button))
        pRestore->tbButton = button;
}

// Saves in two steps: the control writes its buttons to the registry, and the finished value is
// then copied into the profile file. RestoreState goes the other way.
void CToolBarEx::SaveState()
{
    if (m_strRegistryKey.IsEmpty() || m_hWnd == NULL || m_strStateValueName.IsEmpty())
        return;
    TBSAVEPARAMSA params = {HKEY_CURRENT_USER, m_strRegistryKey, m_strStateValueName};
    // Sends TBN_SAVE back to this bar during the call, so OnSave has run by the time it returns.
    DefWindowProc(TB_SAVERESTOREA, TRUE, (LPARAM)&params);
    for (DWORD* p : m_vecSaveBlocks)
        ::LocalFree(p);
    m_vecSaveBlocks.clear();

    // the whole value, whatever its size
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_strRegistryKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS)
    {
        DWORD dwType = 0, cbValue = 0;
        // The first query gets type and size, and the second reads into a buffer of that size. An
        // empty value, one of another type or one of 64 KB and more is not copied.
        if (::RegQueryValueExA(hKey, m_strStateValueName, NULL, &dwType, NULL, &cbValue) == ERROR_SUCCESS &&
            dwType == REG_BINARY && cbValue > 0 && cbValue < 0x10000)
        {
            std::vector<BYTE> bytes(cbValue);
            if (::RegQueryValueExA(hKey, m_strStateValueName, NULL, &dwType, bytes.data(), &cbValue) ==
                ERROR_SUCCESS)
                WritePrivateProfileBlock(kStateSection, m_strStateValueName, bytes.data(), (int)cbValue,
                                         GetProfileFile());
        }
        ::RegCloseKey(hKey);
    }
    // The options are also written as plain numbers; when present and in range, these decide on
    // restoring.
    WriteIniInt(kStateSection, "TextOptions", s_nTextOption, GetProfileFile());
    WriteIniInt(kStateSection, "IconOptions", s_nIconOption, GetProfileFile());
}

void CToolBarEx::RestoreState()
{
    if (m_strRegistryKey.IsEmpty() || m_hWnd == NULL || m_strStateValueName.IsEmpty())
        return;
    // Remembered now because OnRestore changes the shared options in the course of this function;
    // the comparison at the end needs the old values.
    const int nTextBefore = s_nTextOption, nIconBefore = s_nIconOption;
    const CString strFile = GetProfileFile();
    const CString strValue = ReadIniValue(kStateSection, m_strStateValueName, "", strFile);
    if (strValue.GetLength() >= 2)
    {
        // the whole block, however long
        std::vector<BYTE> bytes((size_t)strValue.GetLength() / 2);
        const int nBytes = DecodeLetterPairs(strValue, bytes.data(), (int)bytes.size());
        HKEY hKey = NULL;
        // The registry value is written first, as the control can read its state just from there.
        if (nBytes > 0 && ::RegCreateKeyExA(HKEY_CURRENT_USER, m_strRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                                            KEY_WRITE, NULL, &hKey, NULL) == ERROR_SUCCESS)
        {
            const LONG lResult = ::RegSetValueExA(hKey, m_strStateValueName, 0, REG_BINARY, bytes.data(),
                                                  (DWORD)nBytes);
            ::RegCloseKey(hKey);
            if (lResult == ERROR_SUCCESS)
            {
                TBSAVEPARAMSA params = {HKEY_CURRENT_USER, m_strRegistryKey, m_strStateValueName};
                // Sends TBN_RESTORE back to this bar, so OnRestore sets the options and fills the
                // buttons from the cache.
                DefWindowProc(TB_SAVERESTOREA, FALSE, (LPARAM)&params);
            }
        }
    }
    int nValue = 0;
    // A stored number within range replaces the option taken from the block; otherwise that one
    // stays.
    if (ReadIniInt(kStateSection, "TextOptions", nValue, strFile) && nValue >= TEXT_BELOW && nValue <= TEXT_NONE)
        s_nTextOption = nValue;
    if (ReadIniInt(kStateSection, "IconOptions", nValue, strFile) && nValue >= ICONS_SMALL && nValue <= ICONS_LARGE)
        s_nIconOption = nValue;
    const int nText = s_nTextOption, nIcon = s_nIconOption;
    // the restored buttons carry the labels of the options before
    s_nTextOption = nTextBefore;
    // Goes through the setter, which rewrites styles and labels on the bar; setting the static
    // alone would change nothing visible.
    if (nText != nTextBefore)
        SetTextOptions(nText, TRUE);
    // The setter lays the frame out itself; without an icon change the layout is still needed for
    // the restored buttons.
    if (nIcon != nIconBefore)
        SetIconOptions(nIcon, TRUE);
    else
        UpdateLayout();
}
