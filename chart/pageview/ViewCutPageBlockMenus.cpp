// The block menus of the page views: the user's blocks (26237, 26258) and
// the blocks of the block definition file's categories (26265, 26566,
// 41223-41225) as menu items, and a chosen command mapped back to its block.
#include "chart/pageview/ViewCutPage.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"
#include "pages/KqChildFrame.h"
#include "pages/PageBlockMenus.h"
#include "pages/PageFrames.h"
#include <stdlib.h>

namespace {

enum : UINT
{
    CATEGORY_BASE = 26265,
    CATEGORY_BASE_FLAG1 = 27497,
    CATEGORY_SECOND_BASE = 26566,
    CATEGORY_LIST_FIRST = 41223,
    CATEGORY_LIST_LAST = 41225,
    CATEGORY_LIST_BASE = 41237,
    COMMAND_SYSTEM_BLOCKS = 29889,   // "系统板块..."
    BLOCKS_PER_COLUMN = 20,
    LIST_KIND_USER = 241,
    LIST_KIND_CATEGORIES = 242,
};

CString BlockDefinitionPath(LPCSTR lpszFile)
{
    return GetBlockFolder() + (lpszFile != NULL && *lpszFile != 0 ? lpszFile : BLOCKDEF_FILE);
}

// The categories of the file in order, without "自定义板块".
void ReadCategories(const CString& strFile, CStringArray& categories)
{
    CStringArray sections;
    CPublicData::ReadSectionEntries(NULL, sections, strFile);
    for (INT_PTR i = 0; i < sections.GetSize(); ++i)
        if (sections[i] != USER_BLOCK_SECTION)
            categories.Add(sections[i]);
}

// Appends the blocks as items from nFirst on, a new column every 20 items,
// the current block (any case) checked. The number appended.
int AppendBlocks(CMenu* pMenu, const CStringArray& blocks, UINT nFirst, LPCSTR lpszCurrent)
{
    for (INT_PTR i = 0; i < blocks.GetSize(); ++i)
    {
        UINT nFlags = MF_STRING;
        if (i > 0 && i % BLOCKS_PER_COLUMN == 0)
            nFlags |= MF_MENUBARBREAK;
        if (lpszCurrent != NULL && *lpszCurrent != 0 && blocks[i].CompareNoCase(lpszCurrent) == 0)
            nFlags |= MF_CHECKED;
        pMenu->AppendMenu(nFlags, nFirst + (UINT)i, blocks[i]);
    }
    return (int)blocks.GetSize();
}

UINT CategoryBase(UINT nBase, int nFlag)
{
    if (nBase >= CATEGORY_LIST_FIRST && nBase <= CATEGORY_LIST_LAST)
        return CATEGORY_LIST_BASE;
    if (nBase == CATEGORY_BASE && nFlag == 1)
        return CATEGORY_BASE_FLAG1;
    return nBase;
}

bool IsCategoryBase(UINT nBase)
{
    return nBase == CATEGORY_BASE || nBase == CATEGORY_SECOND_BASE ||
           (nBase >= CATEGORY_LIST_FIRST && nBase <= CATEGORY_LIST_LAST);
}

// The market type word of the block from its definition: the section is
// the active page's fixed tab name, else the record's market class in
// hexadecimal; the key the block's name, else "自选板块". A value of at least
// three fields whose third is no list of two or more gives the word.
void ReadBlockMarketType(StockInfoRecord& record, const CString& strFile)
{
    CString strSection;
    if (CKqChildFrame* pFrame = GetActiveChildFrame(NULL))
        strSection = pFrame->GetPageDefineRef().fixedTabName;
    if (strSection.IsEmpty())
        strSection.Format("%hx", (WORD)(record.key.wMarketType & 0xF000));
    CString strValue;
    if (!CPublicData::ReadProfileString(strSection, record.GetName(), strValue, strFile) || strValue.IsEmpty())
        CPublicData::ReadProfileString(strSection, SELF_BLOCK_NAME, strValue, strFile);
    CStringArray fields;
    for (int nStart = 0;;)
    {
        const int nSemi = strValue.Find(';', nStart);
        fields.Add(nSemi < 0 ? strValue.Mid(nStart) : strValue.Mid(nStart, nSemi - nStart));
        if (nSemi < 0)
            break;
        nStart = nSemi + 1;
    }
    if (fields.GetSize() < 3)
        return;
    // A list of market types names no single one.
    CString strHex = fields[2];
    if (strHex.Find(',') >= 0)
        return;
    strHex.Trim();
    if (strHex.IsEmpty())
        return;
    char* pEnd = NULL;
    const unsigned long ulType = strtoul(strHex, &pEnd, 16);
    if (pEnd != NULL && *pEnd == 0 && ulType <= 0xFFFF)
        record.key.wMarketType = (WORD)ulType;
}

// The block of a category command: the blocks of the categories counted
// from 26265 (empty when the command is beyond them).
CString FindCategoryBlock(UINT nCommand, const CString& strFile)
{
    if (nCommand < CATEGORY_BASE)
        return CString();
    UINT nLeft = nCommand - CATEGORY_BASE;
    CStringArray categories;
    ReadCategories(strFile, categories);
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(categories[i], blocks, strFile);
        if (nLeft < (UINT)blocks.GetSize())
            return blocks[nLeft];
        nLeft -= (UINT)blocks.GetSize();
    }
    return CString();
}

} // namespace

int CViewCutPage::CreateBlockMenu(StockInfoRecord* pRecord, CMenu* pMenu, UINT nBase, CPtrArray* pOwned,
                                  int nListKind, LPCSTR lpszCurrent, int nFlag, LPCSTR lpszCategory,
                                  LPCSTR lpszFile)
{
    const CString strFile = BlockDefinitionPath(lpszFile);
    if (pMenu == NULL)
    {
        // A command back to its block.
        if (pRecord == NULL)
            return 0;
        CString strName;
        if (nListKind == LIST_KIND_USER)
        {
            CStringArray names;
            CPublicData* pData = GetDisplaySettings();
            if (pData == NULL || nBase < BLOCK_MENU_USER)
                return 0;
            pData->GetBlockList(BLOCKLIST_USER, &names, NULL);
            const UINT nPos = nBase - BLOCK_MENU_USER;
            if (nPos >= (UINT)names.GetSize())
                return 0;
            strName = names[nPos];
        }
        else if (nListKind == LIST_KIND_CATEGORIES)
            strName = FindCategoryBlock(nBase, strFile);
        if (strName.IsEmpty())
            return 0;
        pRecord->SetName(strName);
        ReadBlockMarketType(*pRecord, strFile);
        return 1;
    }
    if (pMenu->m_hMenu == NULL)
        return 0;
    if (nBase == BLOCK_MENU_USER || nBase == BLOCK_MENU_ADD_TO)
        return FillUserBlockMenu(pMenu, nBase, lpszCurrent, nFlag);
    if (!IsCategoryBase(nBase))
        return 0;
    const UINT nFirst = CategoryBase(nBase, nFlag);
    if (lpszCategory != NULL && *lpszCategory != 0)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(lpszCategory, blocks, strFile);
        if (blocks.GetSize() == 0)
            return 0;
        pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
        return AppendBlocks(pMenu, blocks, nFirst, lpszCurrent);
    }
    // The program's own menus open the list with the system-block dialog.
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    pMenu->AppendMenu(MF_STRING, COMMAND_SYSTEM_BLOCKS, "系统板块...");
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    CStringArray categories;
    ReadCategories(strFile, categories);
    UINT nNext = nFirst;
    int nItems = 0;
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(categories[i], blocks, strFile);
        if (blocks.GetSize() == 0)
        {
            pMenu->AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, categories[i]);
            continue;
        }
        CMenu* pPopup = new CMenu;
        if (!pPopup->CreatePopupMenu())
        {
            delete pPopup;
            continue;
        }
        nItems += AppendBlocks(pPopup, blocks, nNext, lpszCurrent);
        nNext += (UINT)blocks.GetSize();
        pMenu->AppendMenu(MF_POPUP, (UINT_PTR)pPopup->m_hMenu, categories[i]);
        // The menu owns the popup; the caller frees the wrapper.
        if (pOwned != NULL)
            pOwned->Add(pPopup);
        else
        {
            pPopup->Detach();
            delete pPopup;
        }
    }
    return nItems;
}
