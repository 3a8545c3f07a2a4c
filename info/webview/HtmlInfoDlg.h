// CHtmlInfoDlg: a borderless child panel that shows one local or web page
// of featured information (the title bar's web panel, the information tree
// bar's left page). The page is a CKqHtmlView owned by the panel; until the
// page is complete the panel shows "数据装载中..." in red. The page's links
// ("&"-parts) become program actions: a local menu page ("page"), an
// information link, an address for the system browser ("URL"), a main
// window command ("工具条": -100 close, -101 maximise or restore, -102
// minimise, -103 the menu) or an information column shown in the
// information browser with its titles fetched from the information server.
#pragma once
#include "controls/PimBaseDialog.h"

class CKqHtmlView;
class CDlgDownloadAttachFile;

enum
{
    IDD_HTML_INFO = 10275,
    HTMLINFO_VIEW_ID = 10163,
    HTMLINFO_FACE = 1,
};

#define HTMLINFO_LOADING_TEXT "数据装载中..."
#define HTMLINFO_LOADING_IMAGE "快捷菜单下半部背景.bmp"
#define HTMLINFO_SYSTEM_SECTION "_系统信息_"
#define HTMLINFO_SOURCE_SUFFIX "    来源于[禾汀讯]"

class CHtmlInfoDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CHtmlInfoDlg)
public:
    // Made modeless and shown; ppOwner (may be null) is cleared when it goes.
    CHtmlInfoDlg(CWnd* pParent, CHtmlInfoDlg** ppOwner, LPCSTR lpszAddress);
    virtual ~CHtmlInfoDlg();

    // Shows the address (login markers filled in while connected).
    void OpenUrl(LPCSTR lpszAddress);
    const CString& GetAddress() const { return m_strAddress; }
    BOOL IsPageReady() const { return m_bPageReady != 0; }
    CKqHtmlView* GetView() const { return m_pView; }
    // The download window of the panels' title downloads, or null.
    static CDlgDownloadAttachFile* GetDownloadDialog();

    // The address as shown: a web address ("http://", "www." in any case)
    // as it is, anything else a file of Face\1\ of the program folder.
    static CString PrepareAddress(const CString& strAddress);
    // "%username%" and "%password%" filled in; the password only goes into
    // an https address (never in clear text).
    static CString FillLoginMarkers(const CString& strAddress, const CString& strUser, const CString& strPassword);
    static CString GetFaceFolder(int nFace);
    // A link of two "&"-parts carries the rest in hexadecimal (two digits a
    // byte, an odd last digit alone); the text ends at a zero byte.
    static CString DecodeLinkText(const CString& strHex);
    // Stretches the picture Face\<nFace>\images\<lpszImage> over the box;
    // FALSE when the file cannot be read as a .bmp.
    static BOOL DrawFaceImage(CDC* pDC, int x, int y, int cx, int cy, LPCSTR lpszImage, int nFace);

    static int DownloadInfoTitles(const CString& strColumn, const CString& strSource, CWnd* pRequester);

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void OnOK() {}
    virtual void OnCancel();

protected:
    CKqHtmlView* m_pView;
    CHtmlInfoDlg** m_ppOwner;
    CString m_strAddress;
    int m_bPageReady;

    int DispatchLink(const CStringArray& parts);
    void RunMainFrameCommand(int nCommand);
    void ShowColumn(const CStringArray& parts);

    virtual void PostNcDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnClickUrl(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
