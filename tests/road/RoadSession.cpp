/*
 * Prepares a client folder, starts the quote server and then the program on it, and reads the
 * program's windows from outside. Start does the full setup; StartAgain repeats only the program's
 * part, so folder and server carry over from run to run. Both end in StartProgram, which sets the
 * main window handle that closing and the window searches rely on. A step that fails stops the
 * start at once and leaves its reason in strError.
 */
#include "road/RoadSession.h"
#include "road/StatusStrip.h"
#include "app/program/ProgramWindows.h"
#include "base/FontStyleItem.h"
#include "base/PublicData.h"
#include "support/PngWriter.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include "support/WindowCapture.h"

namespace road {

namespace {

// Copies the files of the test's folder's sub-folder (what the build gives
// a client folder) into the client folder; their number.
int CopyClientFiles(const std::string& strFolder, const char* pszSub)
{
    const std::string strFrom = testsupport::ModuleFolder() + pszSub + "\\";
    const std::string strTo = strFolder + pszSub + "\\";
    // The result is not checked: the folder may exist already, and if it cannot be made the copies
    // fail and the count stays 0.
    CreateDirectoryA(strTo.c_str(), NULL);
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFrom + "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nCopied = 0;
    do
    {
        // Sub-folders are skipped, not descended into. FALSE lets the copy replace a file of the
        // same name, and only copies that succeeded are counted.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            CopyFileA((strFrom + data.cFileName).c_str(), (strTo + data.cFileName).c_str(), FALSE))
            ++nCopied;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return nCopied;
}

} // namespace

bool RoadSession::Start(std::string& strError, const std::string& strSettings, const std::string& strServerOptions)
{
    m_strFolder = programrun::MakeClientFolder(m_strFolderName);
    if (!testsupport::PlaceFile(testsupport::ModuleFolder() + "ZizeDav.dll", m_strFolder + "ZizeDav.dll") ||
        CopyClientFiles(m_strFolder, "SelfDir") == 0 || CopyClientFiles(m_strFolder, "Setting") < 4)
    {
        strError = "the client folder: the build gives the test's folder the program's files";
        return false;
    }
    if (!WriteStillIndexStrip(m_strFolder))
    {
        strError = "the client folder's index strip settings";
        return false;
    }
    // "{folder}" in the extra options names the client folder.
    const std::string strFolderArg = "\"" + linktest::UnixPath(m_strFolder) + "\"";
    std::string strOptions = strServerOptions;
    // Replaces every occurrence, 8 being the length of "{folder}". The search begins at the front
    // again each time, so the folder's own path must not contain that text, or the loop would not
    // end.
    for (size_t n; (n = strOptions.find("{folder}")) != std::string::npos;)
        strOptions.replace(n, 8, strFolderArg);
    if (!m_server.Start(strError, "--site default=0 --user guest: --write-ini " + strFolderArg + " " + strOptions))
        return false;
    // Sent before the program starts, so that its first login already finds the settings. The
    // "\\n" here is a backslash and an n, not a line break, and strSettings must use the same
    // form.
    m_server.Command("SETTINGS default [站点公共信息]\\n当前版本号=3\\n" + strSettings);
    return StartProgram(strError);
}

bool RoadSession::StartAgain(std::string& strError)
{
    // An empty folder name means Start was never called; a program still running must be closed
    // first, as two would share one client folder.
    if (m_strFolder.empty() || (m_pProgram && m_pProgram->Running()))
    {
        strError = "the program runs still (or never ran)";
        return false;
    }
    return StartProgram(strError);
}

bool RoadSession::StartProgram(std::string& strError)
{
    // The server outlives the program and its login count goes on, so run 2 has to wait for the
    // second login; waiting for one would be satisfied by the first run's.
    const int nLogin = ++m_nRuns;
    m_pProgram.reset(new programrun::Program(m_strFolder));
    if (!m_pProgram->Start())
    {
        strError = "Torqu.exe did not start";
        return false;
    }
    m_hMain = m_pProgram->MainWindow();
    if (m_hMain == NULL)
    {
        strError = "no main window";
        return false;
    }
    // The whole window on the screen, whose pictures the test reads (the
    // test display has no window manager to size a maximized window).
    ShowWindow(m_hMain, SW_RESTORE);
    SetWindowPos(m_hMain, NULL, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_server.Wait("login-ok", nLogin) < nLogin)
    {
        strError = "no login at the test server";
        return false;
    }
    return true;
}

DWORD RoadSession::Close()
{
    // Without a program or a main window there is nothing to close, and the result is the same as
    // for a program that did not end.
    if (!m_pProgram || m_hMain == NULL)
        return ~0u;
    return m_pProgram->Close(m_hMain);   // answers the exit question
}

Picture RoadSession::Capture(HWND hWnd) const
{
    Picture picture;
    picture.pixels = testsupport::CaptureWindow(hWnd, true, picture.nWidth, picture.nHeight);
    return picture;
}

std::string RoadSession::Keep(const Picture& picture, const std::string& strName) const
{
    const std::string strPath = testsupport::ModuleFolder() + strName + ".png";
    // An empty picture writes no file, yet the path is still returned. The row length is four
    // bytes for each pixel.
    if (!picture.pixels.empty())
        testsupport::WritePng(strPath, picture.pixels.data(), picture.nWidth, picture.nHeight, picture.nWidth * 4);
    return strPath;
}

LOGFONTA RoadSession::FontOf(short nItemId)
{
    static bool s_bItems = false;
    // The items are set up in the test's own process, once for all sessions; after a failure the
    // next call tries again.
    if (!s_bItems)
        s_bItems = GetDisplaySettings()->InitDefaultItems() != FALSE;
    // Stays all zero when the item, its font or the font's handle is missing, so a caller can tell
    // by an empty face name.
    LOGFONTA font = {};
    FontStyleItem* pItem = GetDisplaySettings()->FindFontItem(nItemId);
    CFont* pFont = pItem != NULL ? pItem->GetFont() : NULL;
    if (pFont != NULL && pFont->GetSafeHandle() != NULL)
        GetObjectA(pFont->GetSafeHandle(), sizeof(font), &font);
    return font;
}

HWND RoadSession::ActiveFrame() const
{
    // The top of the page frames' order, read without a message to the
    // program (a message would wake it).
    HWND hClient = FindWindowExA(m_hMain, NULL, "MDIClient", NULL);
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the first visible
    // window met is the frame on top; hidden ones above it are passed over.
    for (HWND h = hClient != NULL ? GetWindow(hClient, GW_CHILD) : NULL; h != NULL; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h))
            return h;
    return NULL;
}

HWND RoadSession::ActiveView() const
{
    HWND hFrame = ActiveFrame();
    return hFrame != NULL ? programwindows::LargestChild(hFrame) : NULL;
}

HWND RoadSession::SidePanelOf(HWND hView) const
{
    return programwindows::SidePanelOf(m_hMain, hView);
}

} // namespace road
