// The default colour, font and option items of the display settings and
// their lookups.
#include "base/PublicData.h"
#include "base/BlockDefConversion.h"
#include "base/DefaultItemTables.h"
#include "base/GdiHelpers.h"
#include "fw/ModuleState.h"

namespace {

// The program-wide default option words, from which the settings sheet
// restores the defaults.
DWORD s_adwDefaultOptions[2] = {0, 0};

// Cursor slots (1-based) and their resources; 0 is the system arrow.
struct CursorRow
{
    int nSlot;
    UINT nResource;
};
// A slot missing from this table keeps whatever handle it had. The highest slot, 17, fills index
// 16, so m_ahCursors needs at least 17 elements.
const CursorRow CURSOR_ROWS[] = {
    {1, 0}, {5, 28541}, {8, 28542}, {9, 28543}, {10, 28544}, {11, 28545}, {13, 28546}, {14, 28546}, {17, 28562},
};

const short COLOR_ID_DATATIP_BACK = 139;
const short COLOR_ID_DATATIP_TEXT = 140;
const short FONT_ID_DATATIP = 2018;
const int DEFAULT_MULTIDAY_COUNT = 10;

} // namespace

// Maps one running place number onto four separate members: 0 to 127, 128 to 130, 131 alone, and
// 132 to 135. Place 133, for example, is m_aColors4[1]. The ranges must match the array sizes in
// the class.
LineStyleItem* CPublicData::GetColorMember(int nPlace)
{
    if (nPlace < 0)
        return NULL;
    if (nPlace < 128)
        return &m_aColors1[nPlace];
    if (nPlace < 131)
        return &m_aColors2[nPlace - 128];
    if (nPlace == 131)
        return &m_color3;
    if (nPlace < 136)
        return &m_aColors4[nPlace - 132];
    return NULL;
}

// Works like GetColorMember, with the ranges 0 to 33, 34, 35 to 37 and 38 to 40; place 36 is
// m_aFonts3[1].
FontStyleItem* CPublicData::GetFontMember(int nPlace)
{
    if (nPlace < 0)
        return NULL;
    if (nPlace < 34)
        return &m_aFonts1[nPlace];
    if (nPlace == 34)
        return &m_font2;
    if (nPlace < 38)
        return &m_aFonts3[nPlace - 35];
    if (nPlace < 41)
        return &m_aFonts4[nPlace - 38];
    return NULL;
}

// The words are 0 until InitDefaultItems has run.
DWORD CPublicData::GetDefaultDisplayOptions(int nWord)
{
    return nWord == 0 || nWord == 1 ? s_adwDefaultOptions[nWord] : 0;
}

void CPublicData::LoadCursors()
{
    HINSTANCE hResources = AfxGetResourceHandle();
    for (const CursorRow& row : CURSOR_ROWS)
    {
        m_ahCursors[row.nSlot - 1] = row.nResource == 0
                                         ? ::LoadCursor(NULL, IDC_ARROW)
                                         : ::LoadCursor(hResources, MAKEINTRESOURCE(row.nResource));
    }
}

// Rebuilds every list from the default tables. Pointers to indicator lines or options obtained
// before a second call are dangling after it, because those items are deleted and created again.
BOOL CPublicData::InitDefaultItems()
{
    GetFormulaTable();
    ConvertBlockDefinitions();

    // Entered afresh, so that a second call leaves no duplicates behind.
    m_colorList.RemoveAll();
    m_fontList.RemoveAll();
    m_optionMap.RemoveAll();
    // Only rows with a negative member number live on the heap and are deleted here; the other
    // colours are parts of this object. The cast is needed so that the destructor runs.
    for (INT_PTR i = 0; i < m_indicatorLines.GetSize(); i++)
        delete (LineStyleItem*)m_indicatorLines[i];
    m_indicatorLines.RemoveAll();
    for (INT_PTR i = 0; i < m_optionList.GetSize(); i++)
        delete (SysOptionItem*)m_optionList[i];
    m_optionList.RemoveAll();

    for (int i = 0; i < g_nDefaultColors; i++)
    {
        const DefaultColorRow& row = g_aDefaultColors[i];
        // With the flag set, the remaining bits are a system colour index, resolved once here; a
        // later change of the system colours needs another call.
        COLORREF crColor = (row.dwColor & DEFAULT_SYSCOLOR_FLAG) != 0
                               ? ::GetSysColor((int)(row.dwColor & ~DEFAULT_SYSCOLOR_FLAG))
                               : (COLORREF)row.dwColor;
        LineStyleItem* pItem = NULL;
        if (row.nMember < 0)
        {
            pItem = new LineStyleItem;
            m_indicatorLines.Add(pItem);
        }
        else
            pItem = GetColorMember(row.nMember);
        // The pointer is used unchecked, so a row's nMember must be negative or lie within 0 to
        // 135.
        pItem->Set(row.nId, crColor, row.pszName, row.bListed ? &m_colorList : NULL, row.nPenStyle, row.nPenWidth);
    }

    for (int i = 0; i < g_nDefaultFonts; i++)
    {
        const DefaultFontRow& row = g_aDefaultFonts[i];
        // Here nMember must lie within 0 to 40; fonts have no heap form for negative numbers.
        GetFontMember(row.nMember)
            ->Set(row.nId, CreateNamedFont(row.pszFace, row.nHeight, row.nStyle), row.pszName,
                  row.bListed ? &m_fontList : NULL);
    }

    for (int i = 0; i < g_nDefaultOptions; i++)
    {
        const DefaultOptionRow& row = g_aDefaultOptions[i];
        SysOptionItem* pItem = new SysOptionItem;
        pItem->Set(row.nId, row.pszName, row.nKey, &m_optionList, row.nKind, row.pszText, &m_optionMap);
    }

    LoadCursors();

    // Only the first word gains default bits; the second stays 0. Both current words are
    // overwritten, so choices made earlier are lost.
    s_adwDefaultOptions[0] |= DEFAULT_DISPLAY_OPTIONS;
    m_dwDisplayOptions = s_adwDefaultOptions[0];
    m_dwDisplayOptions2 = s_adwDefaultOptions[1];

    // These lookups search the lists, so they must come after the loops above. A pointer is NULL
    // when its id is not listed.
    m_pDataTipBack = FindColorItem(COLOR_ID_DATATIP_BACK);
    m_pDataTipText = FindColorItem(COLOR_ID_DATATIP_TEXT);
    m_pDataTipFont = FindFontItem(FONT_ID_DATATIP);
    return TRUE;
}

// Tries the position equal to the id first, which hits at once while ids and positions agree, and
// scans the list only when that item has another kind.
LineStyleItem* CPublicData::FindColorItem(short nKind)
{
    if (nKind >= 0 && nKind < m_colorList.GetSize())
    {
        LineStyleItem* pItem = (LineStyleItem*)m_colorList[nKind];
        if (pItem->m_nKind == nKind)
            return pItem;
    }
    for (INT_PTR i = 0; i < m_colorList.GetSize(); i++)
    {
        LineStyleItem* pItem = (LineStyleItem*)m_colorList[i];
        if (pItem->m_nKind == nKind)
            return pItem;
    }
    return NULL;
}

FontStyleItem* CPublicData::FindFontItem(short nId)
{
    for (INT_PTR i = 0; i < m_fontList.GetSize(); i++)
    {
        FontStyleItem* pItem = (FontStyleItem*)m_fontList[i];
        if (pItem->m_nId == nId)
            return pItem;
    }
    return NULL;
}

SysOptionItem* CPublicData::FindOptionItem(short nId)
{
    for (INT_PTR i = 0; i < m_optionList.GetSize(); i++)
    {
        SysOptionItem* pItem = (SysOptionItem*)m_optionList[i];
        if (pItem->m_nId == nId)
            return pItem;
    }
    return NULL;
}

SysOptionItem* CPublicData::GetSysOption(long nKey)
{
    SysOptionItem* pItem = NULL;
    return m_optionMap.Lookup(nKey, pItem) ? pItem : NULL;
}

// Here n counts the indicator lines in table order and is not a colour id: 0 is the first default
// row with a negative nMember.
LineStyleItem* CPublicData::GetColorItem(short n)
{
    if (n < 0 || n >= m_indicatorLines.GetSize())
        return NULL;
    return (LineStyleItem*)m_indicatorLines[n];
}

int CPublicData::GetMultiDayCount()
{
    SysOptionItem* pItem = GetSysOption(OPTION_KEY_MULTIDAY_COUNT);
    if (pItem != NULL)
    {
        // Text without a leading number gives 0, so "15" yields 15, while "", "0" and "-3" fall
        // back to 10.
        int nDays = atoi(pItem->m_strText);
        if (nDays > 0)
            return nDays;
    }
    return DEFAULT_MULTIDAY_COUNT;
}
