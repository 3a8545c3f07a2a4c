// CDlgDownloadAttachFile: a small modeless window that fetches the answer
// to one request over a link of its own to the information server, shows
// the link's state and the progress, and hands the result on.
//
// Two forms, chosen by the creator with the template:
// - 10289 "文件下载": one attachment of an information item (0x0507). The
//   received file is opened with the program registered for its type, or
//   kept for the "打开" button when "自动打开文件" is cleared.
// - 30873 "下载...": an information index (0x0502); the titles are shown in
//   the free-standing information browser.
//
// Each creator keeps one instance in a pointer of its own; the window
// clears that pointer when it goes. The link's events arrive as
// "PIM Comm Data" on the UI thread.
#pragma once
#include "fw/afxwin.h"
#include "controls/HyperLinkLabel.h"
#include "controls/PimBaseDialog.h"
#include "controls/TextProgressCtrl.h"
#include "market/CommDataManager.h"

struct CommEventRecord;

enum
{
    IDD_DOWNLOAD_ATTACHMENT = 10289,
    IDD_DOWNLOAD_INDEX = 30873,
    IDC_DOWNLOAD_PROGRESS = 10247,
    IDC_DOWNLOAD_OPEN = 10431,
    IDC_DOWNLOAD_AUTO_OPEN = 10432,
    IDC_DOWNLOAD_FILE_LINK = 10433,
    IDC_DOWNLOAD_CHECK_RESULT = 10434,
    IDC_DOWNLOAD_ICON = 10444,
    IDC_DOWNLOAD_NAME_STATIC = 10447,
    DOWNLOAD_TIMEOUT_MS = 30000,
    // "PIM Comm Data" with this wParam: lParam points to {total, done}.
    DOWNLOAD_PROGRESS_MESSAGE = 144,
    DOWNLOAD_LINK_OPTION = 0x1000,
};

#define DOWNLOAD_TEXT_CONNECTING "建立链接..."
#define DOWNLOAD_TEXT_FAILED "链接错误..."
#define DOWNLOAD_TEXT_CONNECTED "链接成功..."
#define DOWNLOAD_TEXT_CLOSED "断开链接..."
#define DOWNLOAD_TEXT_BAD_DATA "接收数据(出错)..."
#define DOWNLOAD_TEXT_READER_FOUND "已经检测到相应软件,您可以直接下载阅读此文件."
#define DOWNLOAD_TEXT_NO_READER "未安装相应的软件,请到相关网站下载并安装."
// Where a reader of PDF files can be had.
#define DOWNLOAD_PDF_READER_URL "https://www.pdfreaders.org/"

enum
{
    DOWNLOAD_COLOR_BACK = 0xFFF7F7,
    DOWNLOAD_COLOR_FOUND = 0xFF0000,    // blue
    DOWNLOAD_COLOR_MISSING = 0x0000FF,  // red
};

// Offers a file that may not be opened for saving (name from the server,
// data, length); tests replace it. The default asks for a path with the
// save dialog and writes the data there.
typedef void (*AttachmentSaveFn)(LPCSTR lpszName, const void* pData, int nLength);
extern AttachmentSaveFn g_pfnOfferAttachmentSave;
// The name a file from the server is offered under for saving: its last
// part only, never a folder or drive the server names.
CString GetAttachmentSaveName(const CString& strServerName);

class CDlgDownloadAttachFile : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgDownloadAttachFile)
public:
    // ppOwner: the creator's pointer to this window, cleared when it goes.
    CDlgDownloadAttachFile(CWnd* pParent, CDlgDownloadAttachFile** ppOwner, UINT nTemplate);
    virtual ~CDlgDownloadAttachFile();

    void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle; }
    void SetNameLabel(LPCSTR lpszLabel) { m_strNameLabel = lpszLabel; }
    void SetFileName(LPCSTR lpszName) { m_strFileName = lpszName; }
    // Takes the packet (made with new BYTE[]) over.
    void SetRequest(BYTE* pPacket, int nLength);
    // Creates the window modeless, centres and shows it. FALSE when it could
    // not be made: the dialog is then gone (it deleted itself, as when its
    // window goes, and left its slot empty); the caller must not delete it.
    BOOL CreateAndShow();

    // Runs the held request on the window's own link.
    void SendHeldRequest();
    // Destroys the window the pointer holds, if any.
    static void DestroyPrevious(CDlgDownloadAttachFile*& pDialog);

    UINT GetTemplate() const { return m_nTemplate; }
    BOOL HasReader() const { return m_bSoftwareFound; }
    BOOL HoldsRequest() const { return m_pRequest != NULL && m_nRequestLength > 0; }
    // The request not sent yet (null once it went), and its length.
    const BYTE* GetHeldRequest(int& nLength) const
    {
        nLength = m_nRequestLength;
        return m_pRequest;
    }
    int GetKeptLength() const { return m_nDataLength; }
    // The id of the timeout timer (the window object), 0 when none runs.
    UINT_PTR GetTimeoutTimer() const { return m_nTimeoutTimer; }
    CString GetStateText() const;
    CCommDataManager& GetConnections() { return m_connections; }
    // The path the last opened file was written to.
    const CString& GetOpenedPath() const { return m_strOpenedPath; }

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);

protected:
    UINT m_nTemplate;
    CDlgDownloadAttachFile** m_ppOwner;
    CString m_strTitle;
    CString m_strNameLabel;
    UINT_PTR m_nTimeoutTimer;
    int m_bSharedConnection;
    CCommDataManager m_connections;
    int m_nServerKind;
    CString m_strFileName;
    BYTE* m_pRequest;
    int m_nRequestLength;
    int m_bSoftwareFound;
    int m_bSendOnConnect;
    BYTE* m_pData;
    int m_nDataLength;
    HWND m_hWndOwner;       // the window given at construction (may be the desktop)
    CHyperLinkLabel m_fileLink;
    CHyperLinkLabel m_checkResult;
    CTextProgressCtrl m_progress;
    CButton m_autoOpen;
    CStatic m_icon;
    CStatic m_nameStatic;
    HICON m_hFileIcon;
    CString m_strOpenedPath;

    void StartTimeout();
    void StopTimeout();
    void SetStateText(LPCSTR lpszText);
    void EnableDownload(BOOL bEnable);
    void Close();
    void OnData(const CommEventRecord* pEvent);
    void TakeComplete(const BYTE* pPacket, int nLength);
    void TakeAttachment(const BYTE* pPacket, int nLength);
    void TakeIndex(const CommEventRecord* pEvent, const BYTE* pPacket, int nLength);
    // Opens the data as a temporary file of the name's type; a type that
    // may not be opened is offered for saving.
    void OpenOrOffer(const BYTE* pData, int nLength);
    void FreeKept();

    virtual void OnOK();
    virtual void OnCancel();
    virtual void PostNcDestroy();
    afx_msg LRESULT OnCommEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHandledNoEffect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOpen();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()
};
