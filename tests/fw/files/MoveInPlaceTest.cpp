// A new file takes the place of one that another handle holds open: the
// move waits while the holder reads, and gives up (the old file kept) when
// it stays past the bound; a folder in the way is not waited for. The writers
// that replace a file through a temporary one (the mirror file, the profile
// object) wait the same way. The holder lets go when the move says that it
// waits, never after a time.
#include "fw/MirrorFile.h"
#include "fw/MoveInPlace.h"
#include "fw/ProfileFile.h"
#include "TempFolder.h"
#include "support/HeldFile.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A reader of the target and the notices of the moves meanwhile; the
// reader lets go at the first notice of a wait when asked to.
class HeldTarget : public testsupport::HeldFile
{
public:
    HeldTarget(const std::string& strPath, bool bLetGo) : HeldFile(strPath), m_bLetGo(bLetGo)
    {
        s_pHeld = this;
        m_pfnBefore = AfxSetMoveInPlaceNotice(&Take);
    }
    ~HeldTarget()
    {
        AfxSetMoveInPlaceNotice(m_pfnBefore);
        s_pHeld = NULL;
    }
    const std::vector<int>& Notices() const { return m_notices; }
    const std::vector<std::string>& Labels() const { return m_labels; }

private:
    static void Take(int nNotice, LPCSTR lpszLabel, DWORD, DWORD)
    {
        s_pHeld->m_notices.push_back(nNotice);
        s_pHeld->m_labels.push_back(lpszLabel);
        if (nNotice == MOVE_IN_PLACE_WAITING && s_pHeld->m_bLetGo)
            s_pHeld->LetGo();
    }
    static HeldTarget* s_pHeld;
    bool m_bLetGo;
    std::vector<int> m_notices;
    std::vector<std::string> m_labels;
    MoveInPlaceNoticeFn m_pfnBefore = NULL;
};
HeldTarget* HeldTarget::s_pHeld = NULL;

// The writers: each replaces the file at the path with the text; whether it
// says it did.
bool MoveNewFile(const std::string& strPath, const std::string& strText)
{
    TempFolder::WriteFile(strPath + ".new", strText);
    const bool bMoved = AfxMoveFileInPlace((strPath + ".new").c_str(), strPath.c_str()) != FALSE;
    ::DeleteFileA((strPath + ".new").c_str());
    return bMoved;
}

bool SaveThroughMirror(const std::string& strPath, const std::string& strText)
{
    CMirrorFile file;
    if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite))
        return false;
    try
    {
        file.Write(strText.data(), (UINT)strText.size());
        file.Close();
        return true;
    }
    catch (CFileException* e)
    {
        e->Delete();
        return false;
    }
}

bool WriteProfile(const std::string& strPath, const std::string& strText)
{
    // The text is "[a]\r\nx=<value>\r\n".
    const std::string strValue = strText.substr(7, strText.size() - 9);
    return CProfileFile::FromPath(strPath.c_str())->WriteString("a", "x", strValue.c_str()) != FALSE;
}

} // namespace

TEST(MoveInPlace, AWriterWaitsForAReaderOfTheOldFileAndKeepsTheOldWhenTheReaderStays)
{
    struct Case
    {
        const char* pszWriter;
        bool (*pfnWrite)(const std::string& strPath, const std::string& strText);
        bool bLetGo;
    };
    const Case cases[] = {
        {"the move", &MoveNewFile, true},          {"the move", &MoveNewFile, false},
        {"the mirror file", &SaveThroughMirror, true}, {"the mirror file", &SaveThroughMirror, false},
        {"the profile", &WriteProfile, true},      {"the profile", &WriteProfile, false},
    };
    TempFolder folder;
    int nCase = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszWriter) + (c.bLetGo ? ", the reader lets go" : ", the reader stays"));
        const std::string strPath = folder / ("held" + std::to_string(++nCase) + ".ini");
        const std::string strOld = "[a]\r\nx=old\r\n", strNew = "[a]\r\nx=new\r\n";
        TempFolder::WriteFile(strPath, strOld);
        HeldTarget held(strPath, c.bLetGo);
        ASSERT_TRUE(held.Holds());
        EXPECT_EQ(c.bLetGo, c.pfnWrite(strPath, strNew));
        held.LetGo();
        EXPECT_EQ(c.bLetGo ? strNew : strOld, TempFolder::ReadFile(strPath));
        const std::vector<int> expected = {MOVE_IN_PLACE_WAITING,
                                           c.bLetGo ? MOVE_IN_PLACE_REPLACED : MOVE_IN_PLACE_STILL_HELD};
        EXPECT_EQ(expected, held.Notices());
        for (const std::string& strLabel : held.Labels())
            EXPECT_EQ("文件" + strPath, strLabel);
    }
    // No temporary file stays behind.
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA((folder / "*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    std::vector<std::string> names;
    do
        if (found.cFileName[0] != '.')
            names.push_back(found.cFileName);
    while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
    EXPECT_EQ(6u, names.size()) << ::testing::PrintToString(names);
}

// A folder in the way is refused at once: no wait ends it. The caller's
// label names the file in the notice.
TEST(MoveInPlace, AFolderInTheWayIsNotWaitedFor)
{
    TempFolder folder;
    const std::string strFolder = folder / "sub";
    ASSERT_TRUE(::CreateDirectoryA(strFolder.c_str(), NULL));
    HeldTarget notices(folder / "none", false);
    TempFolder::WriteFile(folder / "x.new", "new");
    EXPECT_FALSE(AfxMoveFileInPlace((folder / "x.new").c_str(), strFolder.c_str(), "标签"));
    EXPECT_EQ(std::vector<int>{MOVE_IN_PLACE_REFUSED}, notices.Notices());
    EXPECT_EQ(std::vector<std::string>{"标签"}, notices.Labels());
    EXPECT_EQ("new", TempFolder::ReadFile(folder / "x.new"));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, ::GetFileAttributesA(strFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}
