// The program's hot-key map.
#include "chart/viewhost/HotKeyMap.h"
#include "chart/viewhost/HotKeyText.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxcmn.h"

namespace {

// Keeps the one program-wide set of hot-key bindings and turns a bound command number into a call
// on the view host. Key and text bindings each live in a hash table with an order array beside it,
// and both must change together, because saving and freeing walk the order arrays. Settings items
// are separate rows: they run nothing until ApplyHotKeyItem copies them into the bindings.
// Serialize carries all three sets in a fixed order, and the free functions forward to the single
// map.
const char* const s_apszDefaultNames[HOTKEY_DEFAULT_ITEMS] = {
    "成交明细", "分价表", "上证领先", "深证领先", "日线/分时走势切换",
    "自选板块", "日线周期-操作", "日线周期+操作", "个股资料",
};

// The combination itself serves as the pointer-sized map key and is not dereferenced, so equal
// combinations meet in the table without a key object to allocate.
void* KeyOf(DWORD dwMapKey)
{
    return (void*)(DWORD_PTR)dwMapKey;
}

} // namespace

CHotKeyMap::CHotKeyMap()
{
    // The bucket count has to be set while the map is still empty.
    m_keys.InitHashTable(17);
}

CHotKeyMap::~CHotKeyMap()
{
    ClearHotKeys();
}

CHotKeyMap& CHotKeyMap::Get()
{
    // Built on the first call; its destructor frees the remaining bindings at program exit.
    static CHotKeyMap s_map;
    return s_map;
}

void CHotKeyMap::SetKeyBinding(int nModifiers, int nKey, int nCommand)
{
    // The casts keep the low 16 bits. Ctrl+F5 is modifiers 8 and key 116, so MapKey gives
    // 0x00740008.
    HotKeyCombo combo = {(short)nModifiers, (short)nKey};
    const DWORD dwKey = combo.MapKey();
    HotKeyCommand* pCommand = FindKey(dwKey);
    if (pCommand != NULL)
    {
        // A bound combination is changed in place and not listed again; a second entry in
        // m_keyOrder would make ClearHotKeys delete the same record twice.
        pCommand->nCommand = nCommand;
        return;
    }
    pCommand = new HotKeyCommand;
    pCommand->nCommand = nCommand;
    m_keys.SetAt(KeyOf(dwKey), pCommand);
    m_keyOrder.Add(dwKey);
}

void CHotKeyMap::SetTextBinding(LPCSTR lpszText, int nCommand)
{
    if (lpszText == NULL)
        return;
    void* p = NULL;
    if (m_texts.Lookup(lpszText, p))
    {
        *(int*)p = nCommand;
        return;
    }
    // The map owns this int until ClearHotKeys. Lookup is case-sensitive, so texts that differ
    // only in case are separate bindings.
    m_texts.SetAt(lpszText, new int(nCommand));
    m_textOrder.Add(lpszText);
}

// The record stays owned by the map; the pointer is dead after ClearHotKeys.
HotKeyCommand* CHotKeyMap::FindKey(DWORD dwMapKey) const
{
    void* p = NULL;
    return m_keys.Lookup(KeyOf(dwMapKey), p) ? (HotKeyCommand*)p : NULL;
}

int CHotKeyMap::FindText(LPCSTR lpszText) const
{
    void* p = NULL;
    return lpszText != NULL && m_texts.Lookup(lpszText, p) ? *(int*)p : -1;
}

// Only adds or replaces: a combination or text that the item carried earlier stays bound until
// ClearHotKeys.
void CHotKeyMap::ApplyHotKeyItem(const HotKeyItem* pItem)
{
    if (pItem == NULL)
        return;
    if (!pItem->strText.IsEmpty())
        SetTextBinding(pItem->strText, pItem->nCommand);
    if (!pItem->combo.IsEmpty())
        SetKeyBinding(pItem->combo.nModifiers, pItem->combo.nKey, pItem->nCommand);
}

void CHotKeyMap::ApplyHotKeyList(CListCtrl* pList)
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    const int nCount = pList->GetItemCount();
    for (int i = 0; i < nCount; i++)
        ApplyHotKeyItem((const HotKeyItem*)pList->GetItemData(i));
}

void CHotKeyMap::AddDefaultItems()
{
    if (m_items.GetSize() != 0)
        return;
    for (int i = 0; i < HOTKEY_DEFAULT_ITEMS; i++)
    {
        HotKeyItem* pItem = new HotKeyItem;
        // The position in the name array is the command number, so reordering the names would
        // change what the rows run. Combination and text stay empty, so a fresh default row binds
        // nothing.
        pItem->nCommand = i;
        pItem->strName = s_apszDefaultNames[i];
        m_items.Add(pItem);
    }
}

void CHotKeyMap::FillHotKeyList(CListCtrl* pList)
{
    if (pList == NULL || pList->m_hWnd == NULL)
        return;
    AddDefaultItems();
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
    {
        HotKeyItem* pItem = (HotKeyItem*)m_items[i];
        // A sorting list may place the row elsewhere, so the returned index is used for the
        // columns; it is -1 when the insertion fails.
        const int nRow = pList->InsertItem(pList->GetItemCount(), pItem->strName);
        if (nRow < 0)
            continue;
        // The row borrows the item. After ClearHotKeys the rows point at freed items, so the list
        // has to be emptied or refilled then.
        pList->SetItemData(nRow, (DWORD_PTR)pItem);
        pList->SetItemText(nRow, 1, FormatHotKeyText(pItem->combo));
        pList->SetItemText(nRow, 2, pItem->strText);
    }
}

void CHotKeyMap::ClearHotKeys()
{
    // The order arrays lead to the owned values, so the values are deleted before either the table
    // or its order array is emptied.
    for (INT_PTR i = 0; i < m_textOrder.GetSize(); i++)
    {
        void* p = NULL;
        if (m_texts.Lookup(m_textOrder[i], p))
            delete (int*)p;
    }
    m_texts.RemoveAll();
    m_textOrder.RemoveAll();
    for (INT_PTR i = 0; i < m_keyOrder.GetSize(); i++)
        delete FindKey(m_keyOrder[i]);
    m_keys.RemoveAll();
    m_keyOrder.RemoveAll();
    for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        delete (HotKeyItem*)m_items[i];
    m_items.RemoveAll();
}

void CHotKeyMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (LONG)m_items.GetSize();
        for (INT_PTR i = 0; i < m_items.GetSize(); i++)
        {
            const HotKeyItem* pItem = (const HotKeyItem*)m_items[i];
            ar << (LONG)pItem->nCommand << pItem->strName << pItem->strText;
            ar << (WORD)pItem->combo.nModifiers << (WORD)pItem->combo.nKey;
        }
        ar << (LONG)m_textOrder.GetSize();
        for (INT_PTR i = 0; i < m_textOrder.GetSize(); i++)
            ar << m_textOrder[i] << (LONG)FindText(m_textOrder[i]);
        ar << (LONG)m_keyOrder.GetSize();
        for (INT_PTR i = 0; i < m_keyOrder.GetSize(); i++)
            ar << (LONG)m_keyOrder[i] << (LONG)FindKey(m_keyOrder[i])->nCommand;
        return;
    }
    // Every record takes bytes of the file: a damaged count ends in the
    // archive's end-of-file exception, not in a long loop of empty records.
    LONG lCount = 0;
    ar >> lCount;
    for (LONG i = 0; i < lCount; i++)
    {
        HotKeyItem* pItem = new HotKeyItem;
        try
        {
            LONG lCommand = -1;
            WORD wModifiers = 0, wKey = 0;
            // The item is not yet in m_items while it is being read, so the handler below must
            // delete it; items completed earlier stay in the map.
            ar >> lCommand >> pItem->strName >> pItem->strText >> wModifiers >> wKey;
            pItem->nCommand = lCommand;
            pItem->combo.nModifiers = (short)wModifiers;
            pItem->combo.nKey = (short)wKey;
        }
        catch (...)
        {
            delete pItem;
            throw;
        }
        m_items.Add(pItem);
    }
    ar >> lCount;
    for (LONG i = 0; i < lCount; i++)
    {
        CString strText;
        LONG lCommand = -1;
        ar >> strText >> lCommand;
        void* pBound = NULL;
        if (!m_texts.Lookup(strText, pBound))   // a repeated text keeps its first command
            SetTextBinding(strText, (int)lCommand);
    }
    ar >> lCount;
    for (LONG i = 0; i < lCount; i++)
    {
        LONG lKey = 0, lCommand = -1;
        ar >> lKey >> lCommand;
        // The first command of a repeated combination wins, as with texts. The split undoes
        // MapKey: 0x00740008 gives modifiers 8 and key 116.
        if (FindKey((DWORD)lKey) == NULL)
            SetKeyBinding((int)(lKey & 0xFFFF), (int)(((DWORD)lKey) >> 16), (int)lCommand);
    }
}

void ApplyHotKeyItem(const HotKeyItem* pItem)
{
    CHotKeyMap::Get().ApplyHotKeyItem(pItem);
}

void ApplyHotKeyList(CListCtrl* pList)
{
    CHotKeyMap::Get().ApplyHotKeyList(pList);
}

void FillHotKeyList(CListCtrl* pList)
{
    CHotKeyMap::Get().FillHotKeyList(pList);
}

void ClearHotKeys()
{
    CHotKeyMap::Get().ClearHotKeys();
}

void SetKeyBinding(int nModifiers, int nKey, int nCommand)
{
    CHotKeyMap::Get().SetKeyBinding(nModifiers, nKey, nCommand);
}

void SetTextBinding(LPCSTR lpszText, int nCommand)
{
    CHotKeyMap::Get().SetTextBinding(lpszText, nCommand);
}

int RunHotKeyCommand(const HotKeyCommand* pCommand, CKqView* pView, DWORD, int nRepeat, int nFlags, int nExtra)
{
    // The default handlers answer 0, so an unhandled key needs a value of its own.
    if (pCommand == NULL || pView == NULL)
        return KEY_NOT_HANDLED;
    switch (pCommand->nCommand)
    {
    case 0: return pView->OnHotKey0(nExtra, 0);
    case 1: return pView->OnHotKey1(nExtra, 0);
    case 2: return pView->OnHotKey2(nExtra);
    case 3: return pView->OnHotKey3(nExtra);
    case 4: return pView->OnHotKey4(nExtra);
    case 5: return pView->OnHotKey5(nExtra);
    case 6: return pView->OnHotKey6(nExtra, nRepeat, nFlags);
    case 7: return pView->OnHotKey7(nExtra, nRepeat, nFlags);
    case 8: return pView->OnHotKey8(nExtra);
    case 9: return pView->OnHotKey9(nExtra);
    case 10: return pView->OnHotKey10(nExtra);
    case 11: return pView->OnHotKey11(nExtra);
    case 12: return pView->OnHotKey12(nExtra);
    case 13: return pView->OnHotKey13(nExtra);
    case 14: return pView->OnHotKey14(nExtra);
    case 15: return pView->OnHotKey15(nExtra);
    default: return KEY_NOT_HANDLED;
    }
}
