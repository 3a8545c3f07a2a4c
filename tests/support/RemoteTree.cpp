/*
 * Queries a tree control in another process by window message. The tree takes a pointer in these
 * messages as an address in its own process, so each public function allocates a block there, has
 * requests written into it and answers copied back, and frees it before returning. Item handles
 * are only handed back to the tree, never dereferenced here.
 */
#include "RemoteTree.h"

namespace testsupport {

namespace {

// The item's text, read through a block of the program's memory that holds
// the item record and the text after it; false when it cannot be read.
bool ItemText(HANDLE hProcess, HWND hTree, BYTE* pRemote, HTREEITEM hItem, std::string& strText)
{
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    // The tree writes the text itself, so this must be an address in its process: just past the
    // record, in the same block.
    item.pszText = (LPSTR)(pRemote + sizeof(TVITEMA));
    item.cchTextMax = 256;
    char szText[256] = "";
    SIZE_T nDone = 0;
    // One byte fewer than the buffer is read, so its last byte stays zero and ends the text.
    if (!WriteProcessMemory(hProcess, pRemote, &item, sizeof(item), &nDone) ||
        !SendMessageA(hTree, TVM_GETITEMA, 0, (LPARAM)pRemote) ||
        !ReadProcessMemory(hProcess, pRemote + sizeof(TVITEMA), szText, sizeof(szText) - 1, &nDone))
        return false;
    strText = szText;
    return true;
}

const SIZE_T TEXT_BLOCK = sizeof(TVITEMA) + 256;

} // namespace

std::vector<std::string> RootTexts(HANDLE hProcess, HWND hTree)
{
    std::vector<std::string> texts;
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, TEXT_BLOCK, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return texts;
    for (HTREEITEM h = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_ROOT, 0); h != NULL;
         h = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h))
    {
        std::string strText;
        if (ItemText(hProcess, hTree, pRemote, h, strText))
            texts.push_back(strText);
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return texts;
}

// Keeps a stack of sibling lists: a list is walked to its end while the first child of each item
// is pushed for later. With roots A and B holding a and b, the order is A, B, b, a; of equal
// texts, the first in that order is returned. A NULL hFirst finds nothing.
HTREEITEM FindItem(HANDLE hProcess, HWND hTree, HTREEITEM hFirst, const std::string& strText)
{
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, TEXT_BLOCK, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return NULL;
    HTREEITEM hFound = NULL;
    std::vector<HTREEITEM> pending{hFirst};
    while (!pending.empty() && hFound == NULL)
    {
        HTREEITEM h = pending.back();
        pending.pop_back();
        for (; h != NULL && hFound == NULL; h = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)h))
        {
            std::string strItem;
            if (ItemText(hProcess, hTree, pRemote, h, strItem) && strItem == strText)
                hFound = h;
            HTREEITEM hChild = (HTREEITEM)SendMessageA(hTree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)h);
            if (hChild != NULL)
                pending.push_back(hChild);
        }
    }
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    return hFound;
}

bool ItemScreenRect(HANDLE hProcess, HWND hTree, HTREEITEM hItem, RECT& rc)
{
    BYTE* pRemote = (BYTE*)VirtualAllocEx(hProcess, NULL, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    if (pRemote == NULL)
        return false;
    SIZE_T nDone = 0;
    // TVM_GETITEMRECT takes the item in the rectangle's place.
    bool bOk = WriteProcessMemory(hProcess, pRemote, &hItem, sizeof(hItem), &nDone) &&
               SendMessageA(hTree, TVM_GETITEMRECT, TRUE, (LPARAM)pRemote) &&
               ReadProcessMemory(hProcess, pRemote, &rc, sizeof(rc), &nDone);
    VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    // The tree answers in client coordinates; the corners are converted as two points.
    if (bOk)
        MapWindowPoints(hTree, NULL, (POINT*)&rc, 2);
    return bOk;
}

} // namespace testsupport
