// A font item of the display settings: found by id, shown by its name; it
// owns its font.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/Font.h"

#pragma pack(push, 1)
class FontStyleItem
{
public:
    FontStyleItem();
    // The item takes the font; the name is formatted from the format text.
    FontStyleItem(short nId, CFont* pFont, LPCTSTR lpszFormat, ...);
    ~FontStyleItem();

    // Assigns the fields (the item takes the font); appends it to pList.
    void Set(short nId, CFont* pFont, CString strName, CPtrArray* pList);
    // The item's font, or the program-wide fallback font when it has none.
    CFont* GetFont() const;

    short m_nId;       // -1 unused
    CFont* m_pFont;    // owned; may be null
    CString m_strName;

private:
    FontStyleItem(const FontStyleItem&) = delete;
    FontStyleItem& operator=(const FontStyleItem&) = delete;
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(FontStyleItem) == 10, "packed record");
