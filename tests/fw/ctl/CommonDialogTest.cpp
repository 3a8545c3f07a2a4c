// Common dialogs: the file dialog's filter and multi-select parsing, and
// the real dialogs run modally under Wine, driven from a timer the way a
// user would (type a name, press OK or Cancel) while the test checks that
// the owner is disabled and the dialog is tied to its object.
#include "CtlTest.h"

#include <string>

namespace {
// Brings in the parent window that owns the dialogs; tests that open no dialog use plain TEST
// instead.
class CommonDialogTest : public CtlTest
{
};

// What the timer does to the dialog it finds, and what it saw.
struct Script
{
    // Filled in by RunScripted; a dialog counts as found when this window owns it.
    HWND hOwner = NULL;
    std::string strTypeName;    // typed into the file name box when set
    // Cancel is the default, so a script with nothing set still closes its dialog.
    UINT nCommand = IDCANCEL;   // the button pressed
    // At most one of the two pointers is set, and it selects how the tie between object and window
    // is checked. With both null bAttached stays false.
    CColorDialog* pColor = NULL;
    CFileDialog* pFile = NULL;
    // Seen while the dialog was up.
    bool bFound = false;
    bool bOwnerDisabled = false;
    bool bAttached = false;
    CString strFolderWhileUp;
    // Timer ticks since the button was pressed with the dialog still open.
    int nTicksAfter = 0;
};
// Global because the timer callback has no parameter for user data. Assign a fresh Script before
// each run, or bFound from the last one would keep the button from being pressed.
Script g_script;

// Stores the first visible window of the system dialog class owned by the script's owner through
// lParam. Returning FALSE ends the enumeration; without a match the caller's handle stays NULL.
BOOL CALLBACK FindOwnedDialog(HWND hWnd, LPARAM lParam)
{
    char szClass[16] = {};
    ::GetClassName(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "#32770") == 0 && ::IsWindowVisible(hWnd) &&
        ::GetWindow(hWnd, GW_OWNER) == g_script.hOwner) {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Called on each tick from the dialog's own message loop, on the test's thread. The first tick
// that finds the dialog records its state, types the name and posts the button press. Posting lets
// this callback return before the dialog starts to close.
void CALLBACK DriveDialog(HWND hWnd, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hDlg = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOwnedDialog, (LPARAM)&hDlg);
    if (hDlg == NULL)
        return;
    // One press per run. At 100 ms a tick, Cancel is posted from the 51st further tick on, about
    // five seconds later, so a dialog that refuses its input cannot hang the test.
    if (g_script.bFound) {
        // Pressed already and still open: give up after a while.
        if (++g_script.nTicksAfter > 50)
            ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    g_script.bFound = true;
    // Has to be read now, because the owner is enabled again by the time DoModal returns.
    g_script.bOwnerDisabled = !::IsWindowEnabled(g_script.hOwner);
    if (g_script.pFile != NULL) {
        // With an Explorer-style hook the object is attached to a child window inside the file
        // dialog, so its parent is compared.
        g_script.bAttached = g_script.pFile->m_hWnd != NULL &&
                             ::GetParent(g_script.pFile->m_hWnd) == hDlg;
        g_script.strFolderWhileUp = g_script.pFile->GetFolderPath();
    }
    if (g_script.pColor != NULL) {
        // The colour dialog's object is attached to the dialog itself, and the permanent map must
        // lead back to the same object.
        g_script.bAttached = g_script.pColor->m_hWnd == hDlg &&
                             CWnd::FromHandlePermanent(hDlg) == g_script.pColor;
    }
    if (!g_script.strTypeName.empty()) {
        // Newer file dialogs take the name in the combo box cmb13 instead of the edit box edt1, so
        // that one is tried when edt1 is missing or hidden.
        HWND hName = ::GetDlgItem(hDlg, edt1);
        if (hName == NULL || !::IsWindowVisible(hName))
            hName = ::GetDlgItem(hDlg, cmb13);
        ::SetWindowText(hName, g_script.strTypeName.c_str());
    }
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(g_script.nCommand, BN_CLICKED),
                  (LPARAM)::GetDlgItem(hDlg, g_script.nCommand));
    (void)hWnd;
    (void)idEvent;
}

// Runs dlg.DoModal() with the timer driving it.
INT_PTR RunScripted(CDialog& dlg, HWND hOwner)
{
    g_script.hOwner = hOwner;
    // The timer belongs to the owner but fires inside the modal loop, which dispatches messages
    // for the whole thread. That makes it possible to act while DoModal blocks.
    UINT_PTR id = ::SetTimer(hOwner, 77, 100, DriveDialog);
    INT_PTR nResult = dlg.DoModal();
    ::KillTimer(hOwner, id);
    return nResult;
}

// A folder of its own under the temporary folder, with a Chinese name.
std::string MakeTestFolder()
{
    char szTemp[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, szTemp);
    // GetTempPath ends its result with a backslash, so no separator is added. The process
    // identifier keeps parallel runs apart.
    std::string dir = std::string(szTemp) + "控件测试" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectory(dir.c_str(), NULL);
    return dir;
}

// Creates an empty file and closes it at once, since it is opened without sharing. The path is
// returned even when creation fails.
std::string MakeFile(const std::string& dir, const char* name)
{
    std::string path = dir + "\\" + name;
    HANDLE h = ::CreateFile(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    return path;
}

// The strings of a double-null-terminated list.
std::vector<std::string> SplitList(LPCTSTR p)
{
    std::vector<std::string> v;
    // An empty string marks the end, and a null pointer gives an empty result. For "a\0b\0\0" the
    // steps of length plus one land on b and then on the final null.
    while (p != NULL && *p != 0) {
        v.push_back(p);
        p += strlen(p) + 1;
    }
    return v;
}
}

TEST(FileDialogFilter, BarsBecomeTerminatorsAndDoubleByteTrailsStay)
{
    struct Case { const char* filter; std::vector<std::string> expected; };
    const Case cases[] = {
        { "Text (*.txt)|*.txt||", { "Text (*.txt)", "*.txt" } },
        { "数据 (*.dat)|*.dat|所有文件 (*.*)|*.*||",
          { "数据 (*.dat)", "*.dat", "所有文件 (*.*)", "*.*" } },
        // No closing "||": still a complete list.
        { "CSV|*.csv", { "CSV", "*.csv" } },
        // 東 ends in the byte of '|' in GBK: it is not a separator.
        { "東方 (*.dfc)|*.dfc||", { "東方 (*.dfc)", "*.dfc" } },
    };
    for (const Case& c : cases) {
        // The constructor alone converts the filter, so no window is opened.
        CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY, c.filter);
        EXPECT_EQ(SplitList(dlg.m_ofn.lpstrFilter), c.expected) << c.filter;
    }
    CFileDialog none(TRUE);
    // Without a filter the pointer stays null rather than pointing at an empty list.
    EXPECT_EQ(none.m_ofn.lpstrFilter, (LPCTSTR)NULL);
    EXPECT_TRUE(none.m_ofn.Flags & OFN_EXPLORER);
    EXPECT_TRUE(none.m_ofn.Flags & OFN_ENABLEHOOK);
}

TEST(FileDialogNames, ReadBackFromTheResultWithoutTheDialog)
{
    // The path given to the constructor is what the getters take apart, so they work before any
    // dialog has run.
    CFileDialog dlg(FALSE, "txt", "C:\\数据\\日线.day");
    EXPECT_STREQ(dlg.GetPathName(), "C:\\数据\\日线.day");
    EXPECT_STREQ(dlg.GetFileName(), "日线.day");
    EXPECT_STREQ(dlg.GetFileExt(), "day");
    EXPECT_STREQ(dlg.GetFileTitle(), "日线");
    EXPECT_STREQ(dlg.GetFolderPath(), "C:\\数据");
    EXPECT_STREQ(dlg.m_ofn.lpstrDefExt, "txt");

    // 嘰 ends in the byte of '\' in GBK: it is not a separator.
    CFileDialog trail(TRUE, NULL, "D:\\嘰嘰\\文件嘰");
    EXPECT_STREQ(trail.GetFileName(), "文件嘰");
    // There is no dot in the name, so the extension is empty.
    EXPECT_TRUE(trail.GetFileExt().IsEmpty());
    EXPECT_STREQ(trail.GetFolderPath(), "D:\\嘰嘰");
    // The last dot splits the name, giving "c" and "a.b". The folder keeps its backslash because
    // "C:" alone would not mean the root.
    CFileDialog root(TRUE, NULL, "C:\\a.b.c");
    EXPECT_STREQ(root.GetFileExt(), "c");
    EXPECT_STREQ(root.GetFileTitle(), "a.b");
    EXPECT_STREQ(root.GetFolderPath(), "C:\\");
}

TEST(FileDialogNames, MultiSelectResultsAreWalkedFileByFile)
{
    struct Case
    {
        DWORD dwFlags;
        const char* buffer;   // as the system fills it
        // The size travels with the pointer because the buffers contain nulls, and strlen would
        // stop at the first one.
        size_t cb;
        std::vector<std::string> expected;
    };
// Expands to two initializers, the pointer and its size. sizeof counts the literal's implicit
// null, so an explicit \0 at the end makes a double terminator.
#define BUF(s) s, sizeof(s)
    const Case cases[] = {
        { OFN_ALLOWMULTISELECT | OFN_EXPLORER, BUF("C:\\行情\0a.day\0b.day\0"),
          { "C:\\行情\\a.day", "C:\\行情\\b.day" } },
        // One file chosen: the buffer holds its full path.
        { OFN_ALLOWMULTISELECT | OFN_EXPLORER, BUF("C:\\行情\\a.day\0"), { "C:\\行情\\a.day" } },
        // A root folder already ends with the separator.
        { OFN_ALLOWMULTISELECT | OFN_EXPLORER, BUF("C:\\\0x.txt\0y.txt\0"),
          { "C:\\x.txt", "C:\\y.txt" } },
        // Old-style dialogs separate with blanks.
        { OFN_ALLOWMULTISELECT, BUF("C:\\dir a.txt b.txt\0"), { "C:\\dir\\a.txt", "C:\\dir\\b.txt" } },
        { 0, BUF("C:\\one.txt\0"), { "C:\\one.txt" } },
    };
#undef BUF
    for (const Case& c : cases) {
        CFileDialog dlg(TRUE);
        // Clears both style flags set by the constructor before adding the case's own, so that the
        // old-style and single-file cases are really tested.
        dlg.m_ofn.Flags = (dlg.m_ofn.Flags & ~(OFN_ALLOWMULTISELECT | OFN_EXPLORER)) | c.dwFlags;
        // A writable copy, as m_ofn takes a plain char pointer; it must stay alive while the names
        // are read.
        std::vector<char> buf(c.buffer, c.buffer + c.cb);
        buf.push_back(0);
        dlg.m_ofn.lpstrFile = buf.data();
        dlg.m_ofn.nMaxFile = (DWORD)buf.size();
        std::vector<std::string> got;
        POSITION pos = dlg.GetStartPosition();
        // The limit of 10 ends the loop even if pos never becomes NULL, turning an endless walk
        // into a failed comparison.
        while (pos != NULL && got.size() < 10)
            got.push_back((LPCTSTR)dlg.GetNextPathName(pos));
        EXPECT_EQ(got, c.expected) << c.buffer;
    }

    // A buffer without its terminators is not read past its end.
    CFileDialog dlg(TRUE);
    dlg.m_ofn.Flags |= OFN_ALLOWMULTISELECT;
    char raw[8];
    // Exactly eight bytes: "C:\d", a null and "abc". Nothing follows the c, so nMaxFile is the
    // only bound.
    memcpy(raw, "C:\\d\0abc", 8);
    dlg.m_ofn.lpstrFile = raw;
    dlg.m_ofn.nMaxFile = 8;
    POSITION pos = dlg.GetStartPosition();
    int n = 0;
    while (pos != NULL && n < 10) {
        dlg.GetNextPathName(pos);
        ++n;
    }
    EXPECT_LE(n, 2);
    // An empty buffer means that nothing was chosen, so there is no position to start from.
    dlg.m_ofn.lpstrFile[0] = 0;
    EXPECT_EQ(dlg.GetStartPosition(), (POSITION)NULL);
}

TEST_F(CommonDialogTest, OpenDialogReturnsTheTypedFile)
{
    std::string dir = MakeTestFolder();
    std::string path = MakeFile(dir, "报表.txt");

    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*||", &m_parent);
    // m_ofn keeps just the pointer, so dir has to outlive the modal run.
    dlg.m_ofn.lpstrInitialDir = dir.c_str();
    g_script = Script();
    g_script.pFile = &dlg;
    // Typing the full path makes the result independent of the folder the dialog opens in.
    g_script.strTypeName = path;
    g_script.nCommand = IDOK;
    ASSERT_EQ(RunScripted(dlg, m_parent.m_hWnd), IDOK);

    EXPECT_TRUE(g_script.bFound);
    EXPECT_TRUE(g_script.bOwnerDisabled);
    EXPECT_TRUE(g_script.bAttached);
    // Compared without regard to case, since the system may return a path in different case.
    EXPECT_EQ(lstrcmpi(g_script.strFolderWhileUp, dir.c_str()), 0)
        << (LPCTSTR)g_script.strFolderWhileUp;
    // Once DoModal returns, the object must have let go of its window and the owner must be usable
    // again.
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
    EXPECT_EQ(lstrcmpi(dlg.GetPathName(), path.c_str()), 0) << (LPCTSTR)dlg.GetPathName();
    EXPECT_STREQ(dlg.GetFileName(), "报表.txt");
    EXPECT_STREQ(dlg.GetFileExt(), "txt");
    EXPECT_STREQ(dlg.GetFileTitle(), "报表");
    ::DeleteFile(path.c_str());
    ::RemoveDirectory(dir.c_str());
}

TEST_F(CommonDialogTest, SaveDialogAddsTheDefaultExtensionAndCancelReturnsIdCancel)
{
    std::string dir = MakeTestFolder();
    CFileDialog save(FALSE, "csv", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "CSV (*.csv)|*.csv||", &m_parent);
    save.m_ofn.lpstrInitialDir = dir.c_str();
    g_script = Script();
    // Typed without an extension; the "csv" given to the constructor completes it to ".csv".
    g_script.strTypeName = dir + "\\导出";
    g_script.nCommand = IDOK;
    ASSERT_EQ(RunScripted(save, m_parent.m_hWnd), IDOK);
    EXPECT_EQ(lstrcmpi(save.GetPathName(), (dir + "\\导出.csv").c_str()), 0)
        << (LPCTSTR)save.GetPathName();
    EXPECT_STREQ(save.GetFileExt(), "csv");

    // A null filter and no script pointers: this run checks the Cancel path and the owner's state.
    CFileDialog open(TRUE, NULL, NULL, OFN_HIDEREADONLY, NULL, &m_parent);
    g_script = Script();
    g_script.nCommand = IDCANCEL;
    EXPECT_EQ(RunScripted(open, m_parent.m_hWnd), IDCANCEL);
    EXPECT_TRUE(g_script.bOwnerDisabled);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
    EXPECT_TRUE(open.GetPathName().IsEmpty());
    ::RemoveDirectory(dir.c_str());
}

TEST_F(CommonDialogTest, ColorDialogCancelledAndConfirmed)
{
    // A colour other than zero sets CC_RGBINIT, so the dialog starts with it; the last check of
    // this test shows that zero does not.
    CColorDialog dlg(RGB(255, 0, 0), CC_FULLOPEN, &m_parent);
    EXPECT_TRUE(dlg.m_cc.Flags & CC_RGBINIT);
    // The dialog works directly on the shared array of 16 custom colours; index 15 is the last,
    // still white at the start.
    EXPECT_EQ(dlg.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[15], RGB(255, 255, 255));
    g_script = Script();
    g_script.pColor = &dlg;
    g_script.nCommand = IDCANCEL;
    EXPECT_EQ(RunScripted(dlg, m_parent.m_hWnd), IDCANCEL);
    EXPECT_TRUE(g_script.bFound);
    EXPECT_TRUE(g_script.bOwnerDisabled);
    EXPECT_TRUE(g_script.bAttached);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);

    CColorDialog pick(RGB(12, 34, 56), CC_FULLOPEN, &m_parent);
    g_script = Script();
    g_script.pColor = &pick;
    g_script.nCommand = IDOK;
    ASSERT_EQ(RunScripted(pick, m_parent.m_hWnd), IDOK);
    EXPECT_TRUE(g_script.bAttached);
    // OK was pressed without touching anything, so the starting colour must come back unchanged.
    EXPECT_EQ(pick.GetColor(), RGB(12, 34, 56));
    EXPECT_FALSE(CColorDialog(0).m_cc.Flags & CC_RGBINIT);
}

TEST_F(CommonDialogTest, FontDialogCancelledKeepsTheStartingFont)
{
    LOGFONT lf = {};
    // A negative height asks for the character height rather than the cell height.
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = GB2312_CHARSET;
    strcpy(lf.lfFaceName, "宋体");
    // Passing a LOGFONT sets the initialising flag, and the getters can read from it before the
    // dialog runs.
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, NULL, &m_parent);
    EXPECT_TRUE(dlg.m_cf.Flags & CF_INITTOLOGFONTSTRUCT);
    EXPECT_STREQ(dlg.GetFaceName(), "宋体");
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_EQ(dlg.GetWeight(), FW_BOLD);
    EXPECT_FALSE(dlg.IsItalic());
    g_script = Script();
    g_script.nCommand = IDCANCEL;
    EXPECT_EQ(RunScripted(dlg, m_parent.m_hWnd), IDCANCEL);
    EXPECT_TRUE(g_script.bFound);
    EXPECT_TRUE(m_parent.IsWindowEnabled());
    // Cancelling must leave the font passed in at the start as it was.
    EXPECT_STREQ(dlg.m_lf.lfFaceName, "宋体");
}

TEST(PrintDialog, DefaultsAndPrinterNamesWithOrWithoutPrinters)
{
    // FALSE asks for the print dialog; the last line of this test passes TRUE for printer setup.
    CPrintDialog dlg(FALSE);
    EXPECT_TRUE(dlg.m_pd.Flags & PD_RETURNDC);
    EXPECT_TRUE(dlg.PrintAll());
    // No page range is selected yet, so there is no first page to report.
    EXPECT_EQ(dlg.GetFromPage(), -1);
    // Machines without a default printer take the other branch, where names, DEVMODE and device
    // context must all be empty.
    if (dlg.GetDefaults()) {
        EXPECT_FALSE(dlg.GetDeviceName().IsEmpty());
        EXPECT_GE(dlg.GetCopies(), 1);
        HDC hDC = dlg.CreatePrinterDC();
        // The device context belongs to the caller, who has to delete it.
        if (hDC != NULL)
            ::DeleteDC(hDC);
    } else {
        EXPECT_TRUE(dlg.GetDeviceName().IsEmpty());
        EXPECT_TRUE(dlg.GetDriverName().IsEmpty());
        EXPECT_EQ(dlg.GetDevMode(), (LPDEVMODE)NULL);
        EXPECT_EQ(dlg.CreatePrinterDC(), (HDC)NULL);
    }
    // This flag switches the dialog from all pages to a range, and with it GetFromPage starts to
    // report nFromPage.
    dlg.m_pd.Flags |= PD_PAGENUMS;
    dlg.m_pd.nFromPage = 2;
    dlg.m_pd.nToPage = 5;
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_FALSE(dlg.PrintAll());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 5);
    EXPECT_TRUE(CPrintDialog(TRUE).m_pd.Flags & PD_PRINTSETUP);
}

TEST(PrintDialog, DevNamesAreReadWithinTheirBlock)
{
    // driver \0 device \0 port \0 after the header, offsets in characters.
    const char names[] = "winspool\0激光打印机\0LPT1:\0";
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES) + sizeof(names));
    ASSERT_NE(h, (HGLOBAL)NULL);
    LPDEVNAMES p = (LPDEVNAMES)::GlobalLock(h);
    // The names begin right behind the header, at p + 1.
    memcpy(p + 1, names, sizeof(names));
    p->wDriverOffset = sizeof(DEVNAMES);
    // 9 is the length of "winspool" plus its null. The port offset below adds the device name and
    // its null in the same way.
    p->wDeviceOffset = (WORD)(sizeof(DEVNAMES) + 9);
    p->wOutputOffset = (WORD)(sizeof(DEVNAMES) + 9 + strlen("激光打印机") + 1);
    ::GlobalUnlock(h);
    EXPECT_STREQ(AfxGetDevName(h, AFX_DEVNAME_DRIVER), "winspool");
    EXPECT_STREQ(AfxGetDevName(h, AFX_DEVNAME_DEVICE), "激光打印机");
    EXPECT_STREQ(AfxGetDevName(h, AFX_DEVNAME_PORT), "LPT1:");

    // An offset past the block gives nothing rather than a read outside it.
    p = (LPDEVNAMES)::GlobalLock(h);
    // 0xFFF0 is 65520, far beyond a block of a small header and three short names.
    p->wDeviceOffset = 0xFFF0;
    ::GlobalUnlock(h);
    EXPECT_TRUE(AfxGetDevName(h, AFX_DEVNAME_DEVICE).IsEmpty());
    EXPECT_TRUE(AfxGetDevName(NULL, AFX_DEVNAME_DEVICE).IsEmpty());
    ::GlobalFree(h);
}

namespace {
// Lives outside the dialog because it is read after the object is gone.
bool g_bFindDeleted = false;
class CFindProbe : public CFindReplaceDialog
{
public:
    // Runs when the dialog deletes itself through a base class pointer or directly, and leaves a
    // trace the test can read.
    virtual ~CFindProbe() { g_bFindDeleted = true; }
};
}

TEST_F(CommonDialogTest, FindDialogIsModelessAndDeletesItselfWhenClosed)
{
    g_bFindDeleted = false;
    // Must come from the heap and is not deleted here, since the dialog deletes itself on closing.
    CFindProbe* pDlg = new CFindProbe;
    ASSERT_TRUE(pDlg->Create(TRUE, "浦发", NULL, FR_DOWN | FR_MATCHCASE, &m_parent));
    ASSERT_NE(pDlg->m_hWnd, (HWND)NULL);
    EXPECT_TRUE(::IsWindowVisible(pDlg->m_hWnd) || ::IsWindow(pDlg->m_hWnd));
    // The notification passes the address of the FINDREPLACE structure, from which the owning
    // object is recovered.
    EXPECT_EQ(CFindReplaceDialog::GetNotifier((LPARAM)&pDlg->m_fr), pDlg);
    EXPECT_STREQ(pDlg->GetFindString(), "浦发");
    EXPECT_TRUE(m_parent.IsWindowEnabled());   // modeless: the owner stays usable
    char sz[32] = {};
    ::GetDlgItemText(pDlg->m_hWnd, edt1, sz, sizeof(sz));
    EXPECT_STREQ(sz, "浦发");

    // "Find Next" fills in the flags from the dialog, set up from ours.
    ::SetDlgItemText(pDlg->m_hWnd, edt1, "平安");
    ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(pDlg->FindNext());
    // Direction and case matching come from FR_DOWN and FR_MATCHCASE passed to Create; whole-word
    // matching was not asked for, so it stays off.
    EXPECT_TRUE(pDlg->SearchDown());
    EXPECT_TRUE(pDlg->MatchCase());
    EXPECT_FALSE(pDlg->MatchWholeWord());
    EXPECT_FALSE(pDlg->IsTerminating());
    EXPECT_STREQ(pDlg->GetFindString(), "平安");

    ::SendMessage(pDlg->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Lets pending messages run before the flag is read; pDlg must not be used after the Cancel
    // above.
    Pump();
    EXPECT_TRUE(g_bFindDeleted);
}
