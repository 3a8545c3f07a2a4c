// CDlgColumnFormat: the column format dialog ("设置列格式", template 10003).
// It edits the catalogue entries of report columns in place: title, width,
// alignment of the heading and of the cell text, data type, number
// decoration, colour, fixed column and sorting by absolute value. Every
// apply writes the entry to Setting\ColProperty.cfg at once.
//
// Opened for one field of a column group (the display-field chooser's
// 字段属性) or with a grid's own columns (the grid's command 27443); with
// "选中以上全部字段" checked the controls apply to every listed field.
#pragma once
#include "controls/PimBaseDialog.h"
#include "controls/KqDragListBox.h"
#include "fw/Button.h"
#include "fw/ComboBox.h"
#include "fw/afxcoll.h"

struct ColProperty;

// Bits of a catalogue entry's format flags word (its heading mask word).
enum : DWORD
{
    COLFMT_DECORATION_BITS = 0xF00,
    COLFMT_SAME_COLOR = 0x1000,
    COLFMT_TYPE_BITS = 0x0E1F0000,
    COLFMT_FIXED = 0x200000,
    COLFMT_BEST_FIT = 0x400000,
    COLFMT_ABSOLUTE_SORT = 0x800000,
};

class CDlgColumnFormat : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgColumnFormat)
public:
    explicit CDlgColumnFormat(CWnd* pParent = NULL);
    ~CDlgColumnFormat() override;

    // The type and decoration entries: index for a flags word, and the bits
    // an index sets.
    static int TypeIndexOf(DWORD dwFlags);
    static DWORD TypeBitsOf(int nIndex);
    static int DecorationIndexOf(DWORD dwFlags);
    static DWORD DecorationBitsOf(int nIndex);

    // Shows a field (list index, -1 the selection) in the controls.
    void ShowField(int nIndex);
    // Applies the controls to a field (list index; -1 the selection, or
    // every field in all-fields mode) and saves its entry.
    void ApplyField(int nIndex);

    BOOL OnInitDialog() override;

    // Set by the opener.
    CString m_strGroup;
    CString m_strField;
    const CPtrArray* m_pGridColumns;   // ColumnRecord*, or null

    CButton m_checkAbsolute;
    CComboBox m_comboType;
    CComboBox m_comboColor;
    CComboBox m_comboGroup;
    CKqDragListBox m_listFields;
    CString m_strTitle;
    CString m_strWidth;
    int m_nWidthMode;
    int m_nTitleAlign;
    int m_nTextAlign;
    BOOL m_bFixed;
    BOOL m_bSameColor;
    int m_nDecoration;
    BOOL m_bAbsolute;
    BOOL m_bAllFields;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void ApplyToProperty(ColProperty* pProperty);
    void FillColorCombo();

    afx_msg void OnFieldChange();
    afx_msg void OnFieldCancel();
    afx_msg void OnGroupChange();
    afx_msg void OnTitleChange();
    afx_msg void OnTypeChange();
    afx_msg void OnAllFields();
    afx_msg LRESULT OnDragListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    struct ColorEntry
    {
        int nId;
        char szName[32];
        void* pItem;
    };
    ColorEntry* m_pColorEntries;
    int m_nColorEntries;
};
