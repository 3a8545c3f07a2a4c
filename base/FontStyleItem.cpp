#include "base/FontStyleItem.h"
#include "base/PublicData.h"

FontStyleItem::FontStyleItem() : m_nId(-1), m_pFont(NULL)
{
}

FontStyleItem::~FontStyleItem()
{
    delete m_pFont;
}

void FontStyleItem::Set(short nId, CFont* pFont, CString strName, CPtrArray* pList)
{
    m_nId = nId;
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
