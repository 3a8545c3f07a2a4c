// CDlgBasicParamSetting: a settings page that edits the value options of the
// display settings through controls whose id is the option's code: edits
// (26165-26185), drop-down lists (26186-26206), check boxes (26207-26227)
// and hot-key controls (26228-26238). Which options a page edits follows
// from its template alone: the sheet shows it on 294 (基本参数设置) and on
// 10102 (高级参数设置).
#pragma once
#include "controls/KqPropertyPageBase.h"

class SysOptionItem;

class CDlgBasicParamSetting : public CKqPropertyPageBase
{
    DECLARE_DYNAMIC(CDlgBasicParamSetting)
public:
    explicit CDlgBasicParamSetting(CWnd* pOwner);
    CDlgBasicParamSetting(UINT nIDTemplate, CWnd* pOwner);
    virtual ~CDlgBasicParamSetting();

    // The option whose control takes the focus when the controls load.
    void SetFocusOption(SysOptionItem* pOption) { m_pFocusOption = pOption; }

    // Controls from the option values (also on command 1221).
    void LoadControls();
    // Out-of-range numbers of the four checked edits back to their defaults.
    void ClampEditValues();

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

protected:
    SysOptionItem* m_pFocusOption;

    void FillComboEntries();
    // The control's value as option text; FALSE to keep the option's value.
    BOOL ReadControlValue(int nId, CString& strValue);
    afx_msg void OnReload();
    DECLARE_MESSAGE_MAP()
};
