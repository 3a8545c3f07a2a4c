// The page view's menu look-ups.
#include "chart/pageview/ViewCutPage.h"

namespace {

// Looks up menu entries by their text, ignoring case, either as a whole or, when the match need
// not be exact, as part of the caption. Positions count from 0 and -1 means nothing was found.
CString ItemText(CMenu* pMenu, int nPos)
{
    CString strText;
    pMenu->GetMenuString((UINT)nPos, strText, MF_BYPOSITION);
    return strText;
}

bool TextMatches(const CString& strItem, LPCSTR lpszText, BOOL bExact)
{
    if (strItem.CompareNoCase(lpszText) == 0)
        return true;
    if (bExact)
        return false;
    CString strLowerItem(strItem), strLowerText(lpszText);
    strLowerItem.MakeLower();
    strLowerText.MakeLower();
    return !strLowerText.IsEmpty() && strLowerItem.Find(strLowerText) > 0;
}

} // namespace

int CViewCutPage::FindMenuItem(CMenu* pMenu, LPCSTR lpszText, BOOL bRecursive, BOOL bExact)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL || lpszText == NULL)
        return -1;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; i++)
    {
        if (bRecursive)
        {
            CMenu* pSub = pMenu->GetSubMenu(i);
            if (pSub != NULL)
            {
                // A submenu is searched before its own caption is compared, so a nested match
                // wins; the position returned then counts within that submenu, not within pMenu.
                const int nFound = FindMenuItem(pSub, lpszText, TRUE, bExact);
                if (nFound >= 0)
                    return nFound;
            }
        }
        if (TextMatches(ItemText(pMenu, i), lpszText, bExact))
            return i;
    }
    return -1;
}

CMenu* CViewCutPage::FindSubMenu(CMenu* pMenu, LPCSTR lpszText)
{
    // Searched without recursion so that the position belongs to pMenu itself, as GetSubMenu
    // needs; an entry that opens no submenu gives NULL.
    const int nPos = FindMenuItem(pMenu, lpszText, FALSE, TRUE);
    return nPos >= 0 ? pMenu->GetSubMenu(nPos) : NULL;
}
