// The page definition record.
#include "pages/PageDefine.h"
#include <stdlib.h>

// Keeps one page's definition as a value that frames and the store can copy freely. The market
// list arrives as decimal text, is parsed into masks, and those masks later decide whether a
// security's market word suits the page.
CPageDefine::CPageDefine()
    : pageType(PAGE_TYPE_SPLIT), menuId(0), mainMenuId(0), toolbarId(0), showInMainMenu(1), noPaneResize(0),
      autoScale(1), group(0), notOverwritable(0), styleMask(65535), minWidth(600), minHeight(400)
{
}

CPageDefine::CPageDefine(const CPageDefine& other) : CPageDefine()
{
    Copy(other);
}

CPageDefine& CPageDefine::operator=(const CPageDefine& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CPageDefine::~CPageDefine() {}

// The copy constructor, assignment and CopyFrom all end here, so a new field must be added to this
// list or copies silently keep their previous value.
void CPageDefine::Copy(const CPageDefine& other)
{
    if (this == &other)
        return;
    marketTypes.Copy(other.marketTypes);
    pageType = other.pageType;
    name = other.name;
    hotKey = other.hotKey;
    description = other.description;
    menuId = other.menuId;
    mainMenuId = other.mainMenuId;
    toolbarId = other.toolbarId;
    showInMainMenu = other.showInMainMenu;
    openCode = other.openCode;
    noPaneResize = other.noPaneResize;
    autoScale = other.autoScale;
    group = other.group;
    notOverwritable = other.notOverwritable;
    styleMask = other.styleMask;
    minWidth = other.minWidth;
    minHeight = other.minHeight;
    fixedTabName = other.fixedTabName;
}

void CPageDefine::CopyFrom(const CPageDefine* pOther)
{
    if (pOther != NULL)
        Copy(*pOther);
}

BOOL CPageDefine::IsMarketTypeAllowed(WORD wMarketType) const
{
    if (marketTypes.GetSize() == 0)
        return TRUE;
    for (INT_PTR i = 0; i < marketTypes.GetSize(); i++)
    {
        long m = marketTypes[i];
        // A zero part is a wildcard: mask 4608 (0x1200) accepts 0x1203, because its low byte is 0,
        // but refuses 0x1303 at the next test.
        if ((m & 0xF000) != 0 && (m & 0xF000) != (wMarketType & 0xF000))
            continue;
        if ((m & 0x0F00) != 0 && (m & 0x0F00) != (wMarketType & 0x0F00))
            continue;
        if ((m & 0x00FF) != 0 && (m & 0x00FF) != (wMarketType & 0x00FF))
            continue;
        return TRUE;
    }
    return FALSE;
}

int CPageDefine::SetMarketTypes(LPCSTR lpszText)
{
    marketTypes.RemoveAll();
    if (lpszText == NULL || *lpszText == '\0')
        return 0;
    const char* p = lpszText;
    for (;;)
    {
        const char* pEnd = strchr(p, ',');
        CString strPiece = pEnd != NULL ? CString(p, (int)(pEnd - p)) : CString(p);
        marketTypes.Add(strtol(strPiece, NULL, 10));
        // The last piece has no comma after it and is added before the loop ends, so "4608," gives
        // two masks, 4608 and 0, and the 0 accepts every market word.
        if (pEnd == NULL)
            break;
        p = pEnd + 1;
    }
    return (int)marketTypes.GetSize();
}
