// CHotKeyMap: the program's one hot-key map: the items of the keyboard
// settings list, the bindings of key combinations to commands, and of
// shortcut texts to commands. Bindings keep the order in which they were
// made; that is the order in which they are listed and stored, so a scheme
// file that is loaded and saved again keeps its bytes.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "chart/viewhost/HotKeyItem.h"

class CArchive;
class CListCtrl;
class CKqView;

class CHotKeyMap
{
public:
    CHotKeyMap();
    ~CHotKeyMap();

    // The program-wide map (UI thread only).
    static CHotKeyMap& Get();

    // --- bindings -----------------------------------------------------------
    // Binds the combination to the command (replacing its command when bound).
    void SetKeyBinding(int nModifiers, int nKey, int nCommand);
    // Binds the text to the command (replacing its command when bound).
    void SetTextBinding(LPCSTR lpszText, int nCommand);
    // The command of the combination key ((key << 16) | modifiers), or null.
    HotKeyCommand* FindKey(DWORD dwMapKey) const;
    // The command index of the text, or -1.
    int FindText(LPCSTR lpszText) const;
    int GetKeyCount() const { return (int)m_keyOrder.GetSize(); }
    int GetTextCount() const { return (int)m_textOrder.GetSize(); }

    // --- items --------------------------------------------------------------
    // Binds the item's text (when not empty) and combination (when not empty).
    void ApplyHotKeyItem(const HotKeyItem* pItem);
    // Every row of the list control: its item data is a HotKeyItem.
    void ApplyHotKeyList(CListCtrl* pList);
    // Shows the items in the list (name, combination text, shortcut text),
    // adding the nine default items first when there are none.
    void FillHotKeyList(CListCtrl* pList);
    // The nine default items when the list is empty.
    void AddDefaultItems();
    // Takes the item (owned from now on).
    void AddItem(HotKeyItem* pItem) { m_items.Add(pItem); }
    int GetItemCount() const { return (int)m_items.GetSize(); }
    HotKeyItem* GetItem(int n) const { return n >= 0 && n < m_items.GetSize() ? (HotKeyItem*)m_items[n] : NULL; }

    // Empties the items and both binding tables.
    void ClearHotKeys();

    // --- scheme file --------------------------------------------------------
    // The scheme: items, text bindings, key bindings. Loading adds to the
    // tables (an already bound text or combination keeps its command);
    // throws the archive's exceptions.
    void Serialize(CArchive& ar);

private:
    CHotKeyMap(const CHotKeyMap&) = delete;
    CHotKeyMap& operator=(const CHotKeyMap&) = delete;

    CPtrArray m_items;            // HotKeyItem*, owned
    CMapPtrToPtr m_keys;          // combination key -> HotKeyCommand*, owned
    CDWordArray m_keyOrder;       // combination keys in binding order
    CMapStringToPtr m_texts;      // text -> int* command index, owned
    CStringArray m_textOrder;     // texts in binding order
};

// The program-wide map's operations under the names the settings page uses.
void ApplyHotKeyItem(const HotKeyItem* pItem);
void ApplyHotKeyList(CListCtrl* pList);
void FillHotKeyList(CListCtrl* pList);
void ClearHotKeys();
void SetKeyBinding(int nModifiers, int nKey, int nCommand);
void SetTextBinding(LPCSTR lpszText, int nCommand);

// Runs the command's hot-key operation of the view host: commands 0 and 1
// get (extra, 0), 6 and 7 (extra, repeat, flags), the others (extra).
// 0x7FFFFFFF for a null command or view, or an index outside 0..15.
int RunHotKeyCommand(const HotKeyCommand* pCommand, CKqView* pView, DWORD dwCombination, int nRepeat, int nFlags,
                     int nExtra);
