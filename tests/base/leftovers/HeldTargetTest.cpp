// The writers that put a new file in the place of the old one (a block
// file, an object file, a change journal and its moves) wait while a reader
// of another handle holds the old file open, and keep the old file when the
// reader stays past the bound; the run log tells of the wait and its end.
// The reader lets go when the run log says that the writer waits.
#include "base/BlockFile.h"
#include "base/MoveJournal.h"
#include "base/ObjectFile.h"
#include "base/RunLog.h"
#include "base/StockKey.h"
#include "fw/StringArray.h"
#include "support/LoggedHeldFile.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testsupport::ReadWholeFile;
using testsupport::WriteWholeFile;

using HeldTarget = testsupport::LoggedHeldFile;

std::wstring W(const std::string& strPath)
{
    return CMoveJournal::Wide(strPath.c_str());
}

// One writer: its old file is made first (the old bytes), then the reader
// holds it while the writer writes; the bytes it writes, and whether it
// said it wrote them.
struct Writer
{
    const char* pszName;
    std::string (*pfnOld)(const std::string& strPath);
    bool (*pfnWrite)(const std::string& strPath);
    std::string (*pfnNew)(const std::string& strPath);
};

StockKey TheKey()
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = 0x1101;
    SetStockCode(key, "600000");
    return key;
}

std::string BlockBytes(bool bWithKey)
{
    const long lMagic = BLOCK_FILE_MAGIC;
    std::string strBytes((const char*)&lMagic, sizeof(lMagic));
    const StockKey key = TheKey();
    if (bWithKey)
        strBytes.append((const char*)&key, sizeof(key));
    return strBytes;
}

bool SaveObject(const std::string& strPath)
{
    CStringArray names;
    names.Add("甲");
    names.Add("乙");
    return SaveOrLoadObjectFile(&names, strPath.c_str(), FALSE) == 1;
}

CMoveJournal JournalOf(const std::string& strPath)
{
    CMoveJournal journal(W(strPath));
    journal.AddMove(W(strPath + ".a.new"), W(strPath + ".a"));
    return journal;
}

const Writer WRITERS[] = {
    {"a block file", [](const std::string& strPath) { return BlockBytes(false); },
     [](const std::string& strPath) {
         CBlockFile block(strPath.c_str());
         block.Load();
         block.Add(TheKey());
         return block.Save() != FALSE;
     },
     [](const std::string&) { return BlockBytes(true); }},
    {"an object file", [](const std::string&) { return std::string("old"); }, &SaveObject,
     [](const std::string& strPath) {
         // The same object saved where nobody holds the file.
         SaveObject(strPath + ".free");
         return ReadWholeFile(strPath + ".free");
     }},
    {"a change journal", [](const std::string&) { return std::string("old"); },
     [](const std::string& strPath) { return JournalOf(strPath).Decide(); },
     [](const std::string& strPath) { return JournalOf(strPath).GetText(); }},
    {"a move of a change", [](const std::string& strPath) {
         WriteWholeFile(strPath + ".new", std::string("new"));
         return std::string("old");
     },
     [](const std::string& strPath) {
         CMoveJournal journal(W(strPath + ".journal"));
         journal.AddMove(W(strPath + ".new"), W(strPath));
         return journal.Decide() && journal.Carry(NULL);
     },
     [](const std::string&) { return std::string("new"); }},
};

} // namespace

TEST(HeldTarget, AWriterWaitsForAReaderOfTheOldFileAndKeepsTheOldWhenTheReaderStays)
{
    const std::string strFolder = testsupport::MakeTempFolder("heldtarget");
    int nCase = 0;
    for (const Writer& writer : WRITERS)
        for (bool bLetGo : {true, false})
        {
            SCOPED_TRACE(std::string(writer.pszName) + (bLetGo ? ", the reader lets go" : ", the reader stays"));
            const std::string strPath = strFolder + "held" + std::to_string(++nCase) + ".dat";
            const std::string strOld = writer.pfnOld(strPath);
            WriteWholeFile(strPath, strOld);
            const std::string strNew = writer.pfnNew(strPath);
            ASSERT_NE(strOld, strNew);
            HeldTarget held(strPath, bLetGo);
            ASSERT_TRUE(held.Holds());
            EXPECT_EQ(bLetGo, writer.pfnWrite(strPath));
            held.LetGo();
            EXPECT_EQ(bLetGo ? strNew : strOld, ReadWholeFile(strPath));
            const std::string strLabel = "文件" + strPath;
            EXPECT_TRUE(held.Logged(strLabel + "正被打开，等候放开后替换")) << ::testing::PrintToString(held.Lines());
            EXPECT_TRUE(held.Logged(bLetGo ? strLabel + "等候 " : strLabel + "被占用 "))
                << ::testing::PrintToString(held.Lines());
            EXPECT_TRUE(held.Logged(bLetGo ? "毫秒后已替换" : "毫秒仍未放开，保留原文件"))
                << ::testing::PrintToString(held.Lines());
        }
    testsupport::RemoveFolderTree(strFolder);
}
