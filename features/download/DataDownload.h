// CDataDownload: the modeless data download dialog (template 309). In a
// thread of its own (CDataDownloadThread) it opens its own link to the
// main server of the site settings, asks for the downloadable markets,
// shows them in a check tree, and sends one request (0x0403) for the
// checked markets and stocks of a kind (1-minute, 5-minute or day bars)
// between two dates or for the whole history. Each answer is written to
// its local file as it comes: the dialog never holds more than one answer.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"
#include "controls/CheckTreeCtrl.h"
#include "controls/PimBaseDialog.h"
#include "base/StockKey.h"
#include "market/CommDataManager.h"
#include "market/LoginRecord.h"

#include <memory>
#include <vector>

struct CommEventRecord;
struct DownloadAnswer;
class CDataToSrv;
class CUpdatePanHouData;

enum
{
    IDD_DATA_DOWNLOAD = 309,
    IDC_DOWNLOAD_TREE = 1589,
    IDC_DOWNLOAD_KIND = 1007,
    IDC_DOWNLOAD_FROM = 10132,
    IDC_DOWNLOAD_TO = 10133,
    IDC_DOWNLOAD_ALL_HISTORY = 1019,
    IDC_DOWNLOAD_START = 1006,
    IDC_DOWNLOAD_STATUS1 = 1011,
    IDC_DOWNLOAD_STATUS2 = 1020,
    IDC_DOWNLOAD_BAR = 1010,
    IDC_DOWNLOAD_AUTO_CLOSE = 10131,
    IDC_DOWNLOAD_CLOSE_PROGRAM = 10134,
    IDC_DOWNLOAD_COMM_SETTINGS = 10064,
    IDC_DOWNLOAD_RECONNECT = 10065,
    IDC_DOWNLOAD_ADD_STOCK = 10066,
    IDC_DOWNLOAD_NEW = 10067,
    IDC_DOWNLOAD_MAIN_WINDOW = 10068,
    IDC_DOWNLOAD_PASSWORD = 10363,
    IDC_DOWNLOAD_DATA_PATH = 10070,
    // Item data of the kind list.
    DOWNLOAD_KIND_1MIN = 102,
    DOWNLOAD_KIND_5MIN = 103,
    DOWNLOAD_KIND_DAY = 104,
    DOWNLOAD_REQUEST_HEAD = 46,
    DOWNLOAD_REQUEST_TAIL = 16,
    DOWNLOAD_LINK_OPTION_WORD = 0x1000,
};

class CDataDownload : public CPimBaseDialog
{
public:
    explicit CDataDownload(CWnd* pParent = NULL);
    virtual ~CDataDownload();

    // Creates the window from template 309 and shows it.
    virtual int CreateModeless();
    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The request of the checked items as it would be sent (empty when
    // nothing is checked); for tests and the start.
    std::vector<BYTE> BuildRequest(long lPeriod, long lStart, long lEnd, long lPassword) const;
    const CString& GetDownloadFolder() const { return m_strFolder; }
    int GetExpectedTotal() const { return m_nExpected; }
    int GetAnswerCount() const { return m_nAnswers; }
    // The program-wide state of "全部完成主程序关闭。".
    static BOOL GetCloseProgramFlag();
    // The distribution tool of this dialog (10070), opened when needed.
    CDataToSrv* OpenDistribution();
    // The day-record editor of data kind 109, 110 or 111 (also by the
    // command of that number), one at a time; null for other kinds.
    CUpdatePanHouData* OpenRecordEditor(int nKind);
    CUpdatePanHouData* GetRecordEditor() const { return m_pEditor; }
    // Asks "您执行了修改服务器数据的操作，确认是否继续?" (default No) and on Yes
    // sends the count 40-byte day records of the key as the upload of the
    // kind (DayRecordUpload); 1 when sent. Without a connection the status
    // says so and nothing is asked.
    int SendModifiedData(int nKind, const StockKey* pKey, const BYTE* pRecords, int nCount);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg LRESULT OnCommEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStart();
    afx_msg void OnKindChange();
    afx_msg void OnAllHistory();
    afx_msg void OnCloseProgram();
    afx_msg void OnCommSettings();
    afx_msg void OnReconnect();
    afx_msg void OnAddStock();
    afx_msg void OnNewDownload();
    afx_msg void OnMainWindow();
    afx_msg void OnDataPath();
    afx_msg void OnDestroy();
    afx_msg void OnRecordEditor(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    void Connect();
    void ClearMarkets();
    void LockControls(BOOL bEnable);
    void BoundDatesOfKind();
    void UpdateMainWindowButton();
    void SetStatus(int nLine, LPCSTR lpszText);
    void StartDownload();
    void StopDownload();
    void OnData(const CommEventRecord* pEvent);
    void TakeAnswer(const BYTE* pPacket, int nLength);
    void ShowMarkets(const DownloadAnswer& answer);
    void StoreBars(const DownloadAnswer& answer);
    void StoreFile(const DownloadAnswer& answer);
    void FinishDownload();
    BOOL IsRunning() const { return m_bRunning; }

    CUpdatePanHouData* m_pEditor = NULL;
    CCheckTreeCtrl m_tree;
    CComboBox m_kind;
    CDateTimeCtrl m_from;
    CDateTimeCtrl m_to;
    CProgressCtrl m_progress;
    CCommDataManager m_connections;
    LoginRecord m_login;
    int m_nServerKind;
    // One key per tree item below the root, owned here.
    std::vector<std::unique_ptr<StockKey>> m_markets;
    HTREEITEM m_hRoot;
    WORD m_wKindWord;
    long m_lPeriod;
    long m_lStart;
    long m_lEnd;
    long m_lPassword;
    CString m_strFolder;
    int m_nAnswers;
    int m_nExpected;
    BOOL m_bRunning;
    // The distribution tool opened by 10070 (its button stays hidden).
    CDataToSrv* m_pDistribution;
};

// Opens a new data download dialog in a thread of its own.
void OpenDataDownload(CWnd* pFrame);
// Installs the page frame's commands of the data tools: 30025 opens the
// download dialog, 29930 shows the background link window.
void InstallDataDownloadCommands();
