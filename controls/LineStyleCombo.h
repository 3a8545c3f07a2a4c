// CLineStyleCombo: an owner-drawn combo box that offers pen widths, colours
// or pen styles, each item drawn as a sample (a bar of the width, a patch of
// the colour, a line of the style) with an optional name beside it.
#pragma once
#include "fw/afxwin.h"

// What the combo's items show.
enum
{
    LINE_COMBO_WIDTHS = 0,
    LINE_COMBO_COLOURS = 1,
    LINE_COMBO_STYLES = 2,
};

// One item: the value (a width, a COLORREF or a pen style), its name and a
// slot the user may fill (compared by SelectByPointer). Kept in memory only.
struct LineStyleComboItem
{
    long nValue;
    char szText[32];
    void* pUser;
};

class CLineStyleCombo : public CComboBox
{
    DECLARE_DYNAMIC(CLineStyleCombo)
public:
    CLineStyleCombo();
    virtual ~CLineStyleCombo();

    void SetMode(int nMode) { m_nMode = nMode; }
    int GetMode() const { return m_nMode; }

    // Adds a copy of the item, after the others; the combo frees the copy
    // when the item goes. The index, or a negative CB_ error.
    int AddItem(const LineStyleComboItem& item);
    // Selects the first item of the record's value; -1 (no selection) when
    // none has it. The index.
    int SelectByValue(const LineStyleComboItem& item);
    int SelectByValue(long nValue);
    // Selects the first item whose user slot is p; -1 when none.
    int SelectByPointer(const void* p);
    // The item of an index, or null.
    const LineStyleComboItem* GetItem(int nIndex) const;
    // The selected item's value into *pnValue; FALSE without a selection.
    BOOL GetSelectedValue(long* pnValue) const;

    // The widths 1-7, the five pen styles (solid, dot, dash, dash-dot,
    // dash-dot-dot) or the sixteen named colours, for the combo's mode.
    void FillStandardItems();
    static int GetStandardColourCount();
    static const LineStyleComboItem& GetStandardColour(int i);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    int m_nMode;
};
