// CDialogSplit: the unit dialog of a split page, a bare modeless window
// that creates and shows itself when it is made. It carries a unit number
// from its own program-wide counter (compared, read and set as an analysis
// unit's). No command of the program makes one; the base view's unit
// activation reads its number. Its mouse, size, timer and move messages go
// to the default window procedure and it paints nothing; when its window
// is gone it clears the caller's pointer and deletes itself.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxcoll.h"

#pragma pack(push, 1)
struct DialogSplitRecord
{
    BYTE bytes[20];
};
#pragma pack(pop)
STATIC_ASSERT_SIZE32(sizeof(DialogSplitRecord) == 20, "the dialog's records are 20 bytes");

class CDialogSplit : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDialogSplit)
public:
    // Creates the window from the template (0: 30877) under the parent and
    // shows it; *ppOwnerRef is cleared when the window goes.
    CDialogSplit(CDialogSplit** ppOwnerRef, CWnd* pParent, UINT nTemplateId = 0);
    ~CDialogSplit() override;

    int IsUnitNumber(WORD wNumber) const { return m_wUnitNumber == wNumber; }
    WORD GetUnitNumber() const { return m_wUnitNumber; }
    void SetUnitNumber(WORD wNumber) { m_wUnitNumber = wNumber; }
    const CFont& GetTitleFont() const { return m_font; }

protected:
    afx_msg void OnPaint();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    CBitmap m_aBitmaps[5];
    CArray<DialogSplitRecord, const DialogSplitRecord&> m_records;
    CString m_strText;
    CFont m_font;
    WORD m_wUnitNumber;
};
