// ExternalProgramItem: one program (or interface DLL) the user starts from
// the tools menu. Entries live in the application profile, section
// "外部程序", as "title;command line;parameters;identifier;start folder;flags";
// "无" stands for an empty field, because empty pieces are dropped when a
// value is split.
#pragma once
#include "fw/afxwin.h"

class ExternalProgramItem
{
public:
    enum
    {
        FLAG_HIDDEN = 0x02,       // not shown in the menu
        FLAG_NOT_DLL = 0x30,      // cleared for an entry whose title ends in ".dll"
        FIRST_COMMAND = 28902,
        LAST_MENU_COMMAND = 28911,
        LAST_COMMAND = 28912,     // also the fixed "交易(&D)" entry
    };

    ExternalProgramItem();

    // Empty fields get their stand-ins; an empty start folder is taken from
    // the command line's folder.
    void Normalize();
    // A title and a command line, neither "无".
    BOOL IsValid() const;

    int m_nFlags;
    CString m_strTitle;
    CString m_strCommandLine;
    CString m_strParameters;
    CString m_strIdentifier;
    CString m_strStartFolder;
};

// The entry stored under the key: its title, or "" when the key holds no
// value of at least two fields. Fills pItem when given.
CString LoadExternalProgramItem(LPCSTR lpszKey, ExternalProgramItem* pItem = NULL);
// Commands 28902-28912 look their entry up under the command number.
CString LoadExternalProgramByCommand(UINT nCommand, ExternalProgramItem* pItem = NULL);
// Appends the shown programs of commands 28902-28911 to the menu; how many.
// The first call moves entries kept under their titles to free command
// keys first (MigrateExternalProgramTitleKeys).
int BuildExternalProgramMenu(HMENU hMenu);
// Stores the program under the key of its command (28902-28911), where the
// menu and the command find it; FALSE for another command.
BOOL SaveExternalProgramItem(UINT nCommand, const ExternalProgramItem& item);
// Once in the program's life: entries of the section stored under a title
// instead of a command key move to the first free keys "28902"-"28911"
// (the application profile file; entries that do not fit stay). How many
// moved.
int MigrateExternalProgramTitleKeys();
// Commands 28902-28912: the program of the command's key started
// (RunExternalProgram); nothing for an entry that is not valid. Its result.
int RunExternalProgramCommand(UINT nCommand);
