// CUxColorPickerDlg: the library's colour dialog: a large colour control
// whose view is chosen in a combo box, a preview of the initial and the new
// colour, and nine numeric fields (RGB, HLS, CMY, each 0-255) kept in step.
// After IDOK the caller reads GetSelectedColor.
#pragma once
#include "fw/Edit.h"
#include "fw/SpinButtonCtrl.h"
#include "uilib/docking/UxResizableDialog.h"
#include "uilib/theme/UxButton.h"
#include "uilib/theme/UxColorCtrl.h"
#include "uilib/theme/UxComboBox.h"

class CUxColorPickerDlg : public CUxResizableDialog
{
public:
    CUxColorPickerDlg(COLORREF clrInitial, COLORREF clrSelected, CWnd* pParentWnd = NULL);
    virtual ~CUxColorPickerDlg();

    COLORREF GetSelectedColor() const { return m_clrSelected; }
    COLORREF GetInitialColor() const { return m_clrInitial; }
    CUxColorCtrl& GetColorCtrl() { return m_wndColor; }
    CUxColorCtrl& GetPreviewCtrl() { return m_wndPreview; }
    bool IsInitialized() const { return m_bInitialized; }

    COLORREF m_clrInitial;
    COLORREF m_clrSelected;
    CString m_strCaption;

protected:
    enum { GROUP_RGB = 0, GROUP_HLS = 1, GROUP_CMY = 2 };

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateFields(COLORREF clr, bool bRGB, bool bCMY, bool bHLS);
    void OnFieldChanged(int nGroup);
    static int GroupOf(UINT nID);

    afx_msg void OnViewSelEndOk();
    afx_msg void OnEditChange(UINT nID);

    CSpinButtonCtrl m_spins[9];
    CEdit m_edits[9];
    CUxComboBox m_comboView;
    CUxButton m_btnCancel;
    CUxButton m_btnOK;
    bool m_bInitialized;
    bool m_bUpdating;
    HICON m_hIcon;
    CUxColorCtrl m_wndColor;
    CUxColorCtrl m_wndPreview;

    DECLARE_MESSAGE_MAP()
};
