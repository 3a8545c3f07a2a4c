/*
 * Loads one server's communication settings from two ini files, lets the user edit them in a modal
 * dialog and writes them back. RunCommSettingsDialog owns one CommSettings object, which passes
 * through LoadSettings, DialogProc and, after OK, SaveSettings. The dialog changes that object
 * alone, so Cancel leaves the files and the caller's block as they were. A save writes to working
 * copies, which then replace the real files. The server record and its protected password lie in a
 * section named after the server; the site block goes to the default file.
 */
#include "CommSettingsDialog.h"
#include "base/SettingsCodec.h"
#include <string.h>
#include <vector>

namespace
{
// The stored site block ("站点公共信息"), by offset.
enum
{
    SITE_BLOCK_SIZE = 1606,
    SITE_CURRENT_QUOTE_SERVER = 0,     // 128 bytes
    SITE_AUTO_CONNECT = 768,
    SITE_SERVER_KINDS = 776,           // six bytes
    SITE_COMMON_PASSWORD = 1132,       // 64 bytes, never stored
    SITE_LOGIN2_PRESENT = 1210,        // int32
    // Not an offset: the length of the server name and address fields, closing zero included.
    NAME_SIZE = 128,
    DEFAULT_OPTION_FLAGS = 8,
};
const char SITE_SECTION[] = "站点公共信息";
const char PASSWORD_KEY[] = "ProtectedPassword";
const char DEFAULT_SERVER_NAME[] = "行情主站";

// A program at C:\App\Main.exe gives C:\App\Setting\Communication.ini. When the module path cannot
// be read or fills the whole buffer, it counts as empty and the result is the relative
// Setting\Communication.ini.
std::string ProgramIniPath()
{
    char szPath[MAX_PATH] = "";
    DWORD n = ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strPath(szPath, n < MAX_PATH ? n : 0);
    size_t nSlash = strPath.find_last_of("\\/");
    return (nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash + 1)) +
           "Setting\\Communication.ini";
}

// Communication_Default.ini beside Communication.ini.
std::string DefaultIniPath(const std::string& strIni)
{
    std::string strLower(strIni);
    for (char& c : strLower)
        c = (char)tolower((unsigned char)c);
    // The search runs on the lowercase copy and the cut on the original; both have the same
    // length, so the position fits either. The last match is taken, so a folder of the same name
    // earlier in the path stays as it is.
    size_t nAt = strLower.rfind("communication.ini");
    if (nAt == std::string::npos)
        return strIni;
    // 17 is the length of "communication.ini".
    return strIni.substr(0, nAt) + "Communication_Default.ini" + strIni.substr(nAt + 17);
}

// A missing section, key or file gives an empty string. The buffer holds 4095 characters and the
// closing zero; a longer value is cut there.
std::string ReadValue(const char* lpszSection, const char* lpszKey, const std::string& strFile)
{
    std::vector<char> buffer(4096);
    DWORD n = ::GetPrivateProfileStringA(lpszSection, lpszKey, "", buffer.data(), (DWORD)buffer.size(),
                                         strFile.c_str());
    return std::string(buffer.data(), n);
}

// The buffer is zeroed first, so a missing value leaves it all zero. A decoder result of zero or
// less counts as failure, and callers then choose their own fallback.
bool ReadBlock(const char* lpszSection, const char* lpszKey, void* pBuffer, int nSize, const std::string& strFile)
{
    memset(pBuffer, 0, (size_t)nSize);
    std::string strText = ReadValue(lpszSection, lpszKey, strFile);
    return !strText.empty() && DecodeLetterPairText(strText.c_str(), pBuffer, nSize) > 0;
}

bool WriteBlock(const char* lpszSection, const char* lpszKey, const void* pBytes, int nSize, const std::string& strFile)
{
    std::string strText = EncodeLetterPairText(pBytes, nSize, true);
    return ::WritePrivateProfileStringA(lpszSection, lpszKey, strText.c_str(), strFile.c_str()) != FALSE;
}

// Stops at the first zero or at the field's end, so a field filled to its last byte needs no
// closing zero.
std::string Field(const char* p, size_t nSize)
{
    size_t n = 0;
    while (n < nSize && p[n] != '\0')
        n++;
    return std::string(p, n);
}

// The last byte stays zero whatever the length: 200 characters put into a 128-byte field leave 127
// and the closing zero. Clearing the whole field first also removes the tail of a longer old
// value.
void SetField(char* p, size_t nSize, const std::string& str)
{
    memset(p, 0, nSize);
    memcpy(p, str.data(), str.size() < nSize ? str.size() : nSize - 1);
}

// What the dialog edits.
struct CommSettings
{
    // Both paths are equal when the settings file is not named Communication.ini; SaveSettings has
    // a case for that.
    std::string strIni, strDefaultIni;
    std::string strServer;
    BYTE site[SITE_BLOCK_SIZE];
    ServerRecord record;
    // The password as typed, held apart from the record because the record's own password field is
    // zeroed before it is stored.
    std::string strPassword;
    bool bAutoConnect;
};

// The server's name has to be settled before the record and password are read, since it is both
// section and key of the record. It comes from the caller's block, then from the site block, then
// from the built-in name.
void LoadSettings(CommSettings& s, const ServerConfigBlock* pBlock)
{
    if (!ReadBlock(SITE_SECTION, SITE_SECTION, s.site, SITE_BLOCK_SIZE, s.strDefaultIni))
        ReadBlock(SITE_SECTION, SITE_SECTION, s.site, SITE_BLOCK_SIZE, s.strIni);
    s.bAutoConnect = s.site[SITE_AUTO_CONNECT] != 0;
    s.strServer = pBlock != NULL ? Field(pBlock->szServerName, NAME_SIZE) : std::string();
    if (s.strServer.empty())
        s.strServer = Field((const char*)s.site + SITE_CURRENT_QUOTE_SERVER, NAME_SIZE);
    if (s.strServer.empty())
        s.strServer = DEFAULT_SERVER_NAME;
    // A server without a stored record starts from zeros and the default flags. The clearing is
    // repeated because a failed decode may have written part of the record.
    if (!ReadBlock(s.strServer.c_str(), s.strServer.c_str(), &s.record, sizeof(s.record), s.strIni))
    {
        memset(&s.record, 0, sizeof(s.record));
        s.record.block.wOptionFlags = DEFAULT_OPTION_FLAGS;
    }
    // The stored password goes first; the caller's block serves when the stored text is missing or
    // yields nothing.
    s.strPassword = UnprotectPasswordText(ReadValue(s.strServer.c_str(), PASSWORD_KEY, s.strIni).c_str());
    if (s.strPassword.empty() && pBlock != NULL)
        s.strPassword = Field(pBlock->szPassword, sizeof(pBlock->szPassword));
}

// The settings file's working copy ("new~" before its name, a leftover a
// start removes): the dialog's writes go into it, and it then takes the
// file's place whole, so a save cut short leaves the old file, never one
// rewritten in part.
std::string WorkingCopy(const std::string& strFile)
{
    const size_t nSlash = strFile.find_last_of("\\/");
    const size_t nName = nSlash == std::string::npos ? 0 : nSlash + 1;
    // Setting\Communication.ini becomes Setting\new~Communication.ini. Staying in the same folder
    // keeps the later move a rename on one volume.
    const std::string strWork = strFile.substr(0, nName) + "new~" + strFile.substr(nName);
    ::DeleteFileA(strWork.c_str());
    // A file that does not exist yet is no failure: the first write creates the working copy. An
    // existing file that cannot be copied gives an empty name, which stops the save, as going on
    // would lose its other sections.
    if (::GetFileAttributesA(strFile.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !::CopyFileA(strFile.c_str(), strWork.c_str(), FALSE))
        return std::string();
    return strWork;
}

bool PutInPlace(const std::string& strWork, const std::string& strFile)
{
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strWork.c_str());   // the profile cache flushed
    // The data is forced to disk before the rename, so that the new name does not come to stand
    // for contents not yet written.
    HANDLE hFile = ::CreateFileA(strWork.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile != INVALID_HANDLE_VALUE)
    {
        ::FlushFileBuffers(hFile);
        ::CloseHandle(hFile);
    }
    const bool bMoved = ::MoveFileExA(strWork.c_str(), strFile.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    // After a failed move the old file is still in place and the working copy is dropped.
    if (!bMoved)
        ::DeleteFileA(strWork.c_str());
    ::WritePrivateProfileStringA(NULL, NULL, NULL, strFile.c_str());
    return bMoved;
}

bool SaveSettingsTo(CommSettings& s);

// Works on a copy of the settings whose two paths point at the working files, so that
// SaveSettingsTo needs no knowledge of the swap.
bool SaveSettings(CommSettings& s)
{
    CommSettings work = s;
    work.strIni = WorkingCopy(s.strIni);
    // With one file for both parts there must be one working copy: a second call would delete the
    // first, and two swaps would need the file twice.
    work.strDefaultIni = s.strDefaultIni == s.strIni ? work.strIni : WorkingCopy(s.strDefaultIni);
    if (work.strIni.empty() || work.strDefaultIni.empty())
        return false;
    bool bOk = SaveSettingsTo(work);
    if (work.strDefaultIni != work.strIni)
        bOk = PutInPlace(work.strDefaultIni, s.strDefaultIni) && bOk;
    bOk = PutInPlace(work.strIni, s.strIni) && bOk;
    // SaveSettingsTo changed the site block of the copy; the caller's block is brought level with
    // what was written.
    memcpy(s.site, work.site, sizeof(s.site));
    return bOk;
}

bool SaveSettingsTo(CommSettings& s)
{
    // A copy is cleaned for storing, so the caller's record keeps its run-time values.
    ServerRecord stored = s.record;
    SetField(stored.block.szServerName, NAME_SIZE, s.strServer);
    stored.block.cSavePassword = s.strPassword.empty() ? 0 : 1;
    memset(stored.block.szPassword, 0, sizeof(stored.block.szPassword));
    // Addresses of a run mean nothing to the next one.
    stored.block.lNotifyWindow = 0;
    stored.block.lHandleAddress = 0;
    stored.block.lLoginData = 0;
    memset(stored.block.wideAddresses, 0, sizeof(stored.block.wideAddresses));
    bool bOk = WriteBlock(s.strServer.c_str(), s.strServer.c_str(), &stored, sizeof(stored), s.strIni);
    // The password goes into its own key in protected form. When there is no protected text, the
    // NULL value deletes the key, so an old password does not outlive a cleared one.
    std::string strProtected = ProtectPasswordText(s.strPassword.c_str());
    ::WritePrivateProfileStringA(s.strServer.c_str(), PASSWORD_KEY, strProtected.empty() ? NULL : strProtected.c_str(),
                                 s.strIni.c_str());
    SetField((char*)s.site + SITE_CURRENT_QUOTE_SERVER, NAME_SIZE, s.strServer);
    s.site[SITE_AUTO_CONNECT] = s.bAutoConnect ? 1 : 0;
    int nKinds = 0;
    // If the low byte of the sum of the six kinds is zero, the first kind is switched on. Six zero
    // bytes give 0 and set it; a single 1 gives 1 and leaves all six alone.
    for (int i = 0; i < 6; i++)
        nKinds += s.site[SITE_SERVER_KINDS + i];
    if ((nKinds & 0xFF) == 0)
        s.site[SITE_SERVER_KINDS] = 1;
    memset(s.site + SITE_COMMON_PASSWORD, 0, 64);
    // A long has four bytes on Windows, which matches the int32 at this offset.
    long lPresent = 1;
    memcpy(s.site + SITE_LOGIN2_PRESENT, &lPresent, sizeof(lPresent));
    bOk = WriteBlock(SITE_SECTION, SITE_SECTION, s.site, SITE_BLOCK_SIZE, s.strDefaultIni) && bOk;
    return bOk;
}

std::string ItemText(HWND hDlg, int nId)
{
    char szText[256] = "";
    ::GetDlgItemTextA(hDlg, nId, szText, sizeof(szText));
    return szText;
}

// Positions and sizes are pixels of the client area. The font is a stock object, so nobody has to
// delete it.
void AddControl(HWND hDlg, const char* lpszClass, const char* lpszText, DWORD dwStyle, int x, int y, int cx, int cy,
                int nId)
{
    HWND hCtrl = ::CreateWindowExA(strcmp(lpszClass, "EDIT") == 0 ? WS_EX_CLIENTEDGE : 0, lpszClass, lpszText,
                                   WS_CHILD | WS_VISIBLE | dwStyle, x, y, cx, cy, hDlg, (HMENU)(INT_PTR)nId,
                                   ::GetModuleHandleA(NULL), NULL);
    ::SendMessageA(hCtrl, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), 0);
}

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG stores the pointer; messages sent before that find no settings,
    // hence the test at IDOK.
    CommSettings* s = (CommSettings*)::GetWindowLongPtrA(hDlg, DWLP_USER);
    switch (message)
    {
    case WM_INITDIALOG:
    {
        s = (CommSettings*)lParam;
        ::SetWindowLongPtrA(hDlg, DWLP_USER, (LONG_PTR)s);
        ::SetWindowTextA(hDlg, COMM_SETTINGS_TITLE);
        const char* labels[4] = { "服务器地址:", "端口:", "用户名:", "密码:" };
        // Labels stand at y 14, 44, 74 and 104, four pixels below the tops of their edit fields.
        // The id -1 marks them as never looked up.
        for (int i = 0; i < 4; i++)
            AddControl(hDlg, "STATIC", labels[i], SS_RIGHT, 10, 14 + 30 * i, 90, 20, -1);
        char szPort[16];
        wsprintfA(szPort, "%u", (unsigned)s->record.block.wPort);
        // The Tab key follows the order of creation, so moving one of these calls changes the
        // order in which the fields are reached.
        AddControl(hDlg, "EDIT", Field(s->record.block.szAddress, NAME_SIZE).c_str(), WS_TABSTOP | ES_AUTOHSCROLL,
                   105, 10, 200, 22, IDC_COMM_ADDRESS);
        AddControl(hDlg, "EDIT", s->record.block.wPort != 0 ? szPort : "", WS_TABSTOP | ES_NUMBER, 105, 40, 80, 22,
                   IDC_COMM_PORT);
        AddControl(hDlg, "EDIT", Field(s->record.block.szUserId, 64).c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 105, 70,
                   200, 22, IDC_COMM_USER);
        AddControl(hDlg, "EDIT", s->strPassword.c_str(), WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 105, 100, 200,
                   22, IDC_COMM_PASSWORD);
        AddControl(hDlg, "BUTTON", "启动时自动连接", WS_TABSTOP | BS_AUTOCHECKBOX, 105, 130, 200, 22,
                   IDC_COMM_AUTOCONNECT);
        ::CheckDlgButton(hDlg, IDC_COMM_AUTOCONNECT, s->bAutoConnect ? BST_CHECKED : BST_UNCHECKED);
        AddControl(hDlg, "BUTTON", "确定", WS_TABSTOP | BS_DEFPUSHBUTTON, 130, 170, 80, 26, IDOK);
        AddControl(hDlg, "BUTTON", "取消", WS_TABSTOP, 225, 170, 80, 26, IDCANCEL);
        ::SendDlgItemMessageA(hDlg, IDC_COMM_PORT, EM_LIMITTEXT, 5, 0);
        ::SendDlgItemMessageA(hDlg, IDC_COMM_ADDRESS, EM_LIMITTEXT, NAME_SIZE - 1, 0);
        ::SendDlgItemMessageA(hDlg, IDC_COMM_USER, EM_LIMITTEXT, 63, 0);
        ::SendDlgItemMessageA(hDlg, IDC_COMM_PASSWORD, EM_LIMITTEXT, 63, 0);
        ::SetFocus(::GetDlgItem(hDlg, IDC_COMM_ADDRESS));
        // FALSE keeps the focus set just above; TRUE would let the system place it.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && s != NULL)
        {
            std::string strAddress = ItemText(hDlg, IDC_COMM_ADDRESS);
            // An empty field reads as 0 and is refused. Five digits allow up to 99999, so the
            // upper bound needs its own test.
            unsigned long nPort = strtoul(ItemText(hDlg, IDC_COMM_PORT).c_str(), NULL, 10);
            if (strAddress.empty() || nPort == 0 || nPort > 65535)
            {
                ::MessageBoxA(hDlg, "请输入服务器地址和端口(1-65535)。", COMM_SETTINGS_TITLE, MB_OK | MB_ICONWARNING);
                // The dialog stays open, and the settings are untouched because the checks come
                // before the first assignment.
                return TRUE;
            }
            SetField(s->record.block.szAddress, NAME_SIZE, strAddress);
            s->record.block.wPort = (WORD)nPort;
            SetField(s->record.block.szUserId, 64, ItemText(hDlg, IDC_COMM_USER));
            s->strPassword = ItemText(hDlg, IDC_COMM_PASSWORD);
            s->bAutoConnect = ::IsDlgButtonChecked(hDlg, IDC_COMM_AUTOCONNECT) == BST_CHECKED;
            ::EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL)
        {
            ::EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

// An empty dialog of 320 x 210 dialog units; its controls are made in
// WM_INITDIALOG.
std::vector<WORD> DialogTemplate()
{
    // The template takes 18 bytes, or 9 words; the 3 zero words after it stand for the menu, the
    // class and the title.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)words.data();
    pTemplate->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND;
    pTemplate->cdit = 0;
    // Width and height are dialog units, which scale with the dialog font, unlike the pixel
    // positions of the controls.
    pTemplate->cx = 220;
    pTemplate->cy = 140;
    return words;   // no menu, default class, empty title
}
} // namespace

// Gives 1 only when OK was chosen and the save succeeded; Cancel, a dialog that could not be made
// and a failed save all give 0 and leave pBlock alone.
int RunCommSettingsDialog(HWND hParent, const std::string& strIniPath, ServerConfigBlock* pBlock)
{
    CommSettings* s = new CommSettings;
    s->strIni = strIniPath.empty() ? ProgramIniPath() : strIniPath;
    s->strDefaultIni = DefaultIniPath(s->strIni);
    LoadSettings(*s, pBlock);
    std::vector<WORD> tmpl = DialogTemplate();
    // A window handle that is no longer valid would make the dialog call fail, so the dialog then
    // opens without an owner.
    if (hParent != NULL && !::IsWindow(hParent))
        hParent = NULL;
    INT_PTR nResult = ::DialogBoxIndirectParamA(::GetModuleHandleA(NULL), (LPCDLGTEMPLATEA)tmpl.data(), hParent,
                                                DialogProc, (LPARAM)s);
    int nChanged = 0;
    if (nResult == IDOK && SaveSettings(*s))
    {
        nChanged = 1;
        if (pBlock != NULL)
        {
            SetField(pBlock->szServerName, NAME_SIZE, s->strServer);
            memcpy(pBlock->szAddress, s->record.block.szAddress, sizeof(pBlock->szAddress));
            pBlock->wPort = s->record.block.wPort;
            memcpy(pBlock->szUserId, s->record.block.szUserId, sizeof(pBlock->szUserId));
            SetField(pBlock->szPassword, sizeof(pBlock->szPassword), s->strPassword);
        }
    }
    ::SecureZeroMemory(&s->strPassword[0], s->strPassword.size());
    delete s;
    return nChanged;
}
