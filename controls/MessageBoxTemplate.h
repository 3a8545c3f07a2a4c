// MessageBoxTemplate: the layout of one do-not-show-again box in pixels,
// turned into an in-memory dialog template in dialog units.
#pragma once
#include "fw/afxwin.h"

#include <vector>

class MessageBoxTemplate
{
public:
    enum
    {
        MAX_ITEMS = 20,
        MAX_TEXT = 1023,
        KIND_BUTTON = 0x80,
        KIND_STATIC = 0x82,
    };

    struct Item
    {
        DWORD dwStyle;
        RECT rcPixels;
        WORD nId;
        WORD nKind;
        CString strText;   // at most MAX_TEXT bytes, cut between characters
    };

    explicit MessageBoxTemplate(DWORD dwStyle) : m_dwStyle(dwStyle) { ::SetRectEmpty(&m_rcDialog); }

    void SetDialogRect(const RECT& rc) { m_rcDialog = rc; }
    const RECT& GetDialogRect() const { return m_rcDialog; }
    // False when the box is full.
    bool AddItem(DWORD dwStyle, const RECT& rcPixels, WORD nId, WORD nKind, LPCSTR lpszText);
    int GetItemCount() const { return (int)m_items.size(); }
    const Item& GetItem(int n) const { return m_items[n]; }

    // A rectangle in dialog units from pixels (x and width x 4 / horizontal
    // base unit, y and height x 8 / vertical one).
    static void PixelsToDialogUnits(const RECT& rcPixels, short& x, short& y, short& cx, short& cy);
    // The template (DLGTEMPLATE and DWORD-aligned items) with the caption;
    // false when the memory cannot be had.
    bool Build(LPCSTR lpszCaption, std::vector<WORD>& out) const;

private:
    DWORD m_dwStyle;
    RECT m_rcDialog;
    std::vector<Item> m_items;
};
