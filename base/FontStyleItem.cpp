/*
 * Holds a font with its id and name; the font passes to the item, whose destructor frees it.
 */
#include "base/FontStyleItem.h"
#include "base/PublicData.h"

FontStyleItem::FontStyleItem() : m_nId(-1), m_pFont(NULL)
{
}

FontStyleItem::FontStyleItem(short nId, CFont* pFont, LPCTSTR lpszFormat, ...) : m_nId(nId), m_pFont(pFont)
{
    if (lpszFormat != NULL)
    {
        va_list args;
        va_start(args, lpszFormat);
        m_strName.FormatV(lpszFormat, args);
        va_end(args);
    }
}

FontStyleItem::~FontStyleItem()
{
    delete m_pFont;
}

void FontStyleItem::Set(short nId, CFont* pFont, CString strName, CPtrArray* pList)
{
    m_nId = nId;
    // Setting the same pointer again must keep the font, or m_pFont would point at freed memory.
    if (m_pFont != pFont)
        delete m_pFont;
    m_pFont = pFont;
    m_strName = strName;
    if (pList != NULL)
        pList->Add(this);
}

CFont* FontStyleItem::GetFont() const
{
    return m_pFont != NULL ? m_pFont : CPublicData::GetFallbackFont();
}
