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
    LIST_KIND_USER = 241,
    LIST_KIND_CATEGORIES = 242,
};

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
        else if (nListKind == LIST_KIND_CATEGORIES && nBase >= BLOCK_MENU_CATEGORIES)
            strName = FindCategoryBlock(nBase - BLOCK_MENU_CATEGORIES, lpszFile);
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
    return FillCategoryBlockMenu(pMenu, nBase, pOwned, lpszCurrent, nFlag, lpszCategory, lpszFile);
}
