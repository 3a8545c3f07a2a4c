// CSystemSetProSheet: the modal "系统设置" sheet. Every page carries an
// identifier, its dialog template id, by which the sheet finds and activates
// it; the sheet deletes the pages it owns when it goes. OK and Cancel only
// (no Apply); the caption help button is the sheet base's.
#pragma once
#include "controls/KqPropertySheetBase.h"
#include "features/settings/SettingPageRecord.h"
#include "fw/afxcoll.h"

class CSystemSetProSheet : public CKqPropertySheetBase
{
    DECLARE_DYNAMIC(CSystemSetProSheet)
public:
    CSystemSetProSheet(LPCTSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    virtual ~CSystemSetProSheet();

    // Appends the page under the id (a null page is ignored) and adds it to
    // the sheet; dwFlags SETTING_PAGE_NOT_OWNED keeps the page the caller's.
    void AddPageWithId(CPropertyPage* pPage, int nId, DWORD dwFlags = 0);
    // The page of the first record with the id, or null.
    CPropertyPage* FindPage(int nId) const;
    // A value below the page count is an index, any other a page id; an id
    // no page carries activates nothing and returns 0.
    BOOL SetActivePageById(int n);

    virtual BOOL OnInitDialog();

protected:
    CPtrArray m_pageRecords;   // SettingPageRecord*, owned

    void ReleasePages();
    DECLARE_MESSAGE_MAP()
};
