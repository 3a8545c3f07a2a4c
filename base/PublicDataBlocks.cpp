// CPublicData: the block lists of the block folder and the blocks of a
// stock (the file formats are in base/BlockFile.h).
#include "base/PublicData.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "fw/FileFind.h"
#include "fw/ListCtrl.h"
#include "base/StockEntry.h"

namespace {

// Collects the names of stock blocks and finds which blocks hold a given stock. GetBlockList is
// the common source: it takes names from a definition file or from the .blk files of the block
// folder, and ListName passes them to an array, a list control or both. BlockExists, the cached
// system block names and, without a category, FindBlocksOfStock build on it.
const int BLOCK_LIST_IMAGE = 9;

void ListName(const CString& strName, CStringArray* pNames, CListCtrl* pList, int& nItem)
{
    if (pNames != NULL)
        pNames->Add(strName);
    if (pList != NULL)
        pList->InsertItem(nItem, strName, BLOCK_LIST_IMAGE);
    nItem++;
}

} // namespace

// The low four bits of nKind choose the source. The user and system branches return the number of
// names listed, even with pNames NULL. The folder scan returns the size of pNames, or 1 as soon as
// it meets strFindName. The list control is emptied first, but pNames is only appended to.
int CPublicData::GetBlockList(int nKind, CStringArray* pNames, CListCtrl* pList, CString strFindName)
{
    if (pList != NULL)
        pList->DeleteAllItems();
    CString strFolder = GetBlockFolder();
    int nItem = 0;

    switch (nKind & 0xF)
    {
    case BLOCKLIST_USER & 0xF:
    {
        CStringArray arrKeys;
        ReadSectionEntries(USER_BLOCK_SECTION, arrKeys, strFolder + BLOCKDEF_USER_FILE);
        ListName(SELF_BLOCK_NAME, pNames, pList, nItem);
        for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        {
            // The self block is already listed first, so a key of that name would show it twice.
            if (arrKeys[i].CompareNoCase(SELF_BLOCK_NAME) != 0)
                ListName(arrKeys[i], pNames, pList, nItem);
        }
        return nItem;
    }
    case BLOCKLIST_SYSTEM & 0xF:
    {
        CString strFile = strFolder + BLOCKDEF_FILE;
        CStringArray arrSections;
        ReadSectionEntries(NULL, arrSections, strFile);
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        {
            if (arrSections[i] == USER_BLOCK_SECTION)
                continue;
            CStringArray arrKeys;
            ReadSectionEntries(arrSections[i], arrKeys, strFile);
            for (INT_PTR j = 0; j < arrKeys.GetSize(); j++)
                ListName(arrKeys[j], pNames, pList, nItem);
        }
        return nItem;
    }
    default:
        break;
    }

    ListName(SELF_BLOCK_NAME, pNames, pList, nItem);
    CFileFind finder;
    BOOL bMore = finder.FindFile(strFolder + "*.*");
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        CString strFileName = finder.GetFileName();
        int nPoint = strFileName.Find('.');
        // The extension is all that follows the first point: "BANK.BLK" gives "BANK", but
        // "A.B.blk" is skipped because "B.blk" is not "blk".
        if (nPoint < 0 || strFileName.Mid(nPoint + 1).CompareNoCase("blk") != 0)
            continue;
        CString strBase = strFileName.Left(nPoint);
        // Tested before the exclusions below, so a search can also find the screen result and self
        // block files.
        if (!strFindName.IsEmpty() && strBase.CompareNoCase(strFindName) == 0)
            return 1;
        if (strBase.IsEmpty() || strBase.CompareNoCase(SCREEN_RESULT_BLOCK_NAME) == 0 ||
            strBase.CompareNoCase(SELF_BLOCK_NAME) == 0)
            continue;
        ListName(strBase, pNames, pList, nItem);
    }
    return pNames != NULL ? (int)pNames->GetSize() : 0;
}

BOOL CPublicData::BlockExists(CString strName)
{
    if (strName.IsEmpty())
        return FALSE;
    CStringArray arrNames;
    GetBlockList(BLOCKLIST_USER, &arrNames, NULL);
    for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
    {
        if (arrNames[i].CompareNoCase(strName) == 0)
            return TRUE;
    }
    return FALSE;
}

int CPublicData::GetSystemBlockCount()
{
    if (m_pSysBlockNames == NULL)
        m_pSysBlockNames = new CStringArray;
    // The file is read once and the names are kept; while the array is empty, each call reads
    // again.
    if (m_pSysBlockNames->GetSize() == 0)
        GetBlockList(BLOCKLIST_SYSTEM, m_pSysBlockNames, NULL);
    return (int)m_pSysBlockNames->GetSize();
}

CString CPublicData::GetSystemBlockName(int nIndex)
{
    // GetSystemBlockCount also creates and fills the array, so it has to run before GetAt.
    if (nIndex < 0 || nIndex >= GetSystemBlockCount())
        return CString();
    return m_pSysBlockNames->GetAt(nIndex);
}

// Matches go behind what pOut already holds and the return is its whole size: two earlier names
// and three matches give 5.
int CPublicData::FindBlocksOfStock(const StockEntry* pStock, CStringArray* pOut, CString* pCategory)
{
    if (pOut == NULL)
        return 0;
    if (pStock == NULL)
        return (int)pOut->GetSize();
    CString strFolder = GetBlockFolder();
    CStringArray arrCandidates;
    if (pCategory != NULL && !pCategory->IsEmpty())
        ReadSectionEntries(*pCategory, arrCandidates, strFolder + BLOCKDEF_USER_FILE, strFolder + BLOCKDEF_FILE);
    else
        GetBlockList(BLOCKLIST_FILES, &arrCandidates, NULL);
    for (INT_PTR i = 0; i < arrCandidates.GetSize(); i++)
    {
        CString strName = CleanBlockName(arrCandidates[i]);
        // The cleaned name only serves to build the file path; pOut receives the name as it was
        // listed.
        if (!strName.IsEmpty() && CBlockFile::FileContains(GetBlockFilePath(strName), pStock->m_key))
            pOut->Add(arrCandidates[i]);
    }
    return (int)pOut->GetSize();
}
