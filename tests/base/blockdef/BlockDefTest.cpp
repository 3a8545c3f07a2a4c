// The merge of the user's block categories into block.def: the first run
// writes its outputs, a second run changes nothing, a new block.def is
// merged again, and a failure at any step leaves the definitions intact.
#include "base/BlockDefConversion.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Writes block.def and the user's file into a fresh client folder, runs ConvertBlockDefinitionsIn
// on it and compares the files left behind. The conversion reads both sources, prepares
// block.def.new, moves the old block.def to block.def.def and puts the merged file in its place.
// Equal write times of block.def and its backup mark the work as done, so the tests depend on time
// stamps as well as contents. The failure tests block one of these steps and check that the
// earlier files survive.
const char OLD_DEFS[] = "[地区]\r\n北京=1\r\n上海=2\r\n[行业]\r\n银行=\r\n";
const char USER_DEFS[] = "[行业]\r\n券商\r\n[自定义]\r\n我的=\r\n";

// The brackets keep key boundaries and order visible in the compared string; an empty list gives
// an empty string.
std::string Join(const CStringArray& arr)
{
    std::string str;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        str += std::string("<") + (LPCSTR)arr[i] + ">";
    return str;
}

class BlockFolder : public testing::Test
{
protected:
    CString Path(const char* pszName) const { return CString(m_folder.Dir().c_str()) + pszName; }
    void Write(const char* pszName, const std::string& strText) const { m_folder.WriteFile(pszName, strText); }
    std::string Read(const char* pszName) const
    {
        std::string str;
        // A missing file gives "<missing>", so it cannot be mistaken for one that exists but has
        // been emptied.
        return testsupport::ReadFileBytes((LPCSTR)Path(pszName), str) ? str : "<missing>";
    }
    bool Exists(const char* pszName) const { return GetFileAttributesA(Path(pszName)) != INVALID_FILE_ATTRIBUTES; }
    FILETIME WriteTime(const char* pszName) const
    {
        // The time stays zero when the file is missing, so two missing files would compare as
        // equal. Check that the files exist before relying on the comparison.
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExA(Path(pszName), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }
    int Convert() const { return ConvertBlockDefinitionsIn(CString(m_folder.Dir().c_str())); }

    // "section:<key><key>" for every section of block.def.
    std::string Definitions() const
    {
        CStringArray arrSections;
        // A NULL section lists the section names themselves.
        ReadIniSectionKeys(NULL, arrSections, Path("block.def"));
        std::string str;
        for (INT_PTR i = 0; i < arrSections.GetSize(); i++)
        {
            CStringArray arrKeys;
            ReadIniSectionKeys(arrSections[i], arrKeys, Path("block.def"));
            str += std::string(arrSections[i]) + ":" + Join(arrKeys) + " ";
            // The default "none" separates a key that is absent from one with an empty value. Each
            // call of Definitions therefore also checks that the keys have lost their values, such
            // as the 1 of 北京=1.
            for (INT_PTR j = 0; j < arrKeys.GetSize(); j++)
                EXPECT_EQ(CString(), ReadIniValue(arrSections[i], arrKeys[j], "none", Path("block.def")));
        }
        return str;
    }

    ClientFolder m_folder;
};

} // namespace

TEST_F(BlockFolder, FirstRunMergesAndASecondRunChangesNothing)
{
    Write("block.def", OLD_DEFS);
    Write("UsrDefblock.def", USER_DEFS);
    Write("UsrblockInfo.dat", "old contents");

    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());
    // Old sections come first in their old order. A user key for an existing section is appended
    // there, as 券商 after 银行, and a new section goes to the end.
    EXPECT_EQ("地区:<北京><上海> 行业:<银行><券商> 自定义:<我的> ", Definitions());
    EXPECT_EQ(OLD_DEFS, Read("block.def.def"));   // the backup holds the old definitions
    EXPECT_EQ("", Read("UsrblockInfo.dat"));       // emptied
    EXPECT_FALSE(Exists("block.def.new"));
    EXPECT_EQ(USER_DEFS, Read("UsrDefblock.def")); // untouched

    const std::string strMerged = Read("block.def");
    const FILETIME ftMerged = WriteTime("block.def");
    const FILETIME ftBackup = WriteTime("block.def.def");
    EXPECT_EQ(0, CompareFileTime(&ftMerged, &ftBackup));  // the done mark
    // New contents show whether the second run empties this file again, which it must not.
    Write("UsrblockInfo.dat", "kept");

    EXPECT_EQ(BLOCKDEF_ALREADY_DONE, Convert());
    EXPECT_EQ(strMerged, Read("block.def"));
    EXPECT_EQ(OLD_DEFS, Read("block.def.def"));
    EXPECT_EQ("kept", Read("UsrblockInfo.dat"));
    const FILETIME ftAfter = WriteTime("block.def");
    EXPECT_EQ(0, CompareFileTime(&ftMerged, &ftAfter));
}

TEST_F(BlockFolder, WithoutUserBlocksTheOldDefinitionsLoseTheirValues)
{
    Write("block.def", OLD_DEFS);
    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());
    EXPECT_EQ("地区:<北京><上海> 行业:<银行> ", Definitions());
}

TEST_F(BlockFolder, ANewBlockDefIsMergedAgain)
{
    Write("block.def", OLD_DEFS);
    Write("UsrDefblock.def", USER_DEFS);
    ASSERT_EQ(BLOCKDEF_CONVERTED, Convert());

    const std::string strServer = "[概念]\r\n新能源=\r\n";
    // Writing the file gives it a new time that no longer matches the backup's, so the next run
    // merges again.
    Write("block.def", strServer);  // pushed by the server
    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());
    // 地区 and 银行 are gone: the merge starts from the new block.def and the user's file, not from
    // the previous result or the old backup.
    EXPECT_EQ("概念:<新能源> 行业:<券商> 自定义:<我的> ", Definitions());
    EXPECT_EQ(strServer, Read("block.def.def"));
    EXPECT_EQ(BLOCKDEF_ALREADY_DONE, Convert());
}

TEST_F(BlockFolder, AFailedWriteChangesNothing)
{
    Write("block.def", OLD_DEFS);
    Write("block.def.def", "[旧备份]\r\n甲=\r\n");
    // A folder that already has this name keeps a file of the same name from being created.
    ASSERT_TRUE(CreateDirectoryA(Path("block.def.new"), NULL));  // the merged file cannot be made

    EXPECT_EQ(BLOCKDEF_FAILED, Convert());
    EXPECT_EQ(OLD_DEFS, Read("block.def"));
    EXPECT_EQ("[旧备份]\r\n甲=\r\n", Read("block.def.def"));
    // UsrblockInfo.dat is touched by a merge that succeeds, so a failed one must not create it.
    EXPECT_FALSE(Exists("UsrblockInfo.dat"));

    // The failure is reported to the run log.
    CFile log;
    ASSERT_TRUE(log.Open(GetSysPath(SYSPATH_SETTING) + "runlog.dat", CFile::modeRead | CFile::shareDenyNone));
    std::string strLog((size_t)log.GetLength(), '\0');
    log.Read(&strLog[0], (UINT)strLog.size());
    // Searches from the end because the log may hold earlier reports. The file name is then looked
    // for from this report onwards, so an older entry cannot satisfy the check.
    const size_t nReport = strLog.rfind("模块：DrawBaseLib  文件：.\\PublicData 行：782");
    ASSERT_NE(std::string::npos, nReport);
    EXPECT_NE(std::string::npos, strLog.find("block.def.new", nReport));
}

TEST_F(BlockFolder, ABackupThatCannotBeReplacedLeavesBothFiles)
{
    Write("block.def", OLD_DEFS);
    Write("block.def.def", "[旧备份]\r\n甲=\r\n");
    // Held open without delete sharing: the backup cannot be replaced.
    HANDLE hBackup = CreateFileA(Path("block.def.def"), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    // Without this open handle nothing would block the replacement and the rest of the test would
    // prove nothing.
    ASSERT_NE(INVALID_HANDLE_VALUE, hBackup);
    EXPECT_EQ(BLOCKDEF_FAILED, Convert());
    CloseHandle(hBackup);

    EXPECT_EQ(OLD_DEFS, Read("block.def"));
    EXPECT_EQ("[旧备份]\r\n甲=\r\n", Read("block.def.def"));
    // The merged file had no place to go, so it must not be left behind.
    EXPECT_FALSE(Exists("block.def.new"));
    EXPECT_FALSE(Exists("UsrblockInfo.dat"));

    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());  // the next start succeeds
    EXPECT_EQ(OLD_DEFS, Read("block.def.def"));
}

TEST_F(BlockFolder, AMergeCutBetweenItsMovesIsRecoveredFromTheBackup)
{
    // block.def already moved to the backup, the merged file not yet in place.
    Write("block.def.def", OLD_DEFS);
    Write("UsrDefblock.def", USER_DEFS);
    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());
    EXPECT_EQ("地区:<北京><上海> 行业:<银行><券商> 自定义:<我的> ", Definitions());
    // The backup served as the source of the old definitions and must still hold them after the
    // merge.
    EXPECT_EQ(OLD_DEFS, Read("block.def.def"));
    EXPECT_EQ(BLOCKDEF_ALREADY_DONE, Convert());
}

TEST_F(BlockFolder, NoDefinitionsAtAllGiveTheUserBlocks)
{
    Write("UsrDefblock.def", USER_DEFS);
    EXPECT_EQ(BLOCKDEF_CONVERTED, Convert());
    EXPECT_EQ("行业:<券商> 自定义:<我的> ", Definitions());
    // There was no block.def to move, so no backup appears.
    EXPECT_FALSE(Exists("block.def.def"));
}
