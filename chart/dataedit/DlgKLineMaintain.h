// CDlgKLineMaintain: the data maintenance window of a K-line page ("数据维护"):
// shows the page's bar under the cursor, overwrites it, inserts a bar before
// it or deletes it (in memory only), writes the page's bars to a file, loads
// bars from a file, deletes the security's local data file of the period and
// sends the page's bars to the main quote server. Modeless and at most one:
// the owner keeps it in one variable, which the window clears when it goes.
#pragma once
#include "controls/PimBaseDialog.h"
#include "base/KLineRecord.h"
#include "base/StockKey.h"
#include <vector>

class CCutTechAnalysis;
class KLineDataHolder;

// The upload record's bar count is 16 bits wide: longer uploads go in
// several requests of at most this many bars.
const int KLINE_UPLOAD_MAX_BARS = 65535;

class CDlgKLineMaintain : public CPimBaseDialog
{
public:
    // Creates the window from its template and shows it; *ppOwnerRef holds
    // the window until it is destroyed (then null).
    CDlgKLineMaintain(CCutTechAnalysis* pPage, CWnd* pParent, CDlgKLineMaintain** ppOwnerRef);
    virtual ~CDlgKLineMaintain();

    // The window the K-line pages share (null while none is open).
    static CDlgKLineMaintain* s_pOpen;

    CCutTechAnalysis* GetPage() const { return m_pPage; }
    int GetShownBar() const { return m_nBar; }

    // The page's period as data kind (0x00C0 1-minute, 0x0030 5-minute,
    // 0x0010 day); 0 for a period the window does not store.
    static WORD DataKindOfPeriod(int nPeriod);
    // The text of a stored bar time: "2010年03月05日-09:31" for a minute
    // bar (year - 1990 in its first digits), "2010年03月05日" for a day.
    static CString BarTimeText(DWORD dwTime);
    // The upload requests of the bars: 20-byte head, the record (0, 0,
    // count, kind, key) and the bars, padded with zeros to 20 + a multiple
    // of 8 bytes; several requests for more than KLINE_UPLOAD_MAX_BARS.
    static std::vector<std::vector<BYTE>> BuildUploadRequests(const KLineRecord* pBars, int nCount, WORD wKind,
                                                              const StockKey& key);

protected:
    virtual BOOL OnInitDialog();

    afx_msg void OnInsert();
    afx_msg void OnOverwrite();
    afx_msg void OnDeleteBar();
    afx_msg void OnDeleteAll();
    afx_msg void OnSaveFile();
    afx_msg void OnLoadFile();
    afx_msg void OnUpload();
    afx_msg void OnValueChanged(UINT nID);
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    enum EditKind
    {
        EDIT_OVERWRITE,
        EDIT_INSERT,
        EDIT_DELETE,
    };

    // Shows the bar (-1: the page's cursor bar) in the edits.
    void ShowBar(int nBar);
    void ClearShownBar();
    void RunEdit(EditKind kind);
    // The bar of the edits (prices by the security's price unit).
    KLineRecord BarOfEdits() const;
    KLineDataHolder* PageHolder() const;
    // The page's data kind; 0 after the message of a period it cannot store.
    WORD StoredKindOrSay(LPCSTR lpszMessage);
    // The default file of the key in the modified-data folder, and the
    // folder (made with every level) it lies in plus the period's folder.
    CString ModifiedDataFile(const StockKey& key, WORD wKind, CString& strFolder) const;
    void ReplacePageBars(const std::vector<KLineRecord>& bars);
    int Say(LPCSTR lpszText, UINT nType = MB_OK | MB_ICONINFORMATION);

    CCutTechAnalysis* m_pPage;
    BOOL m_bModified;
    KLineDataHolder* m_pHolder;
    int m_nBar;
    BOOL m_bShowing;    // the edits are being filled: no typing
};
