// Running processes found by a text of their executable path.
#include <gtest/gtest.h>
#include "base/ProcessSearch.h"
#include "base/PsapiLoader.h"

namespace {

std::string OwnPath()
{
    char sz[MAX_PATH];
    GetModuleFileNameA(NULL, sz, MAX_PATH);
    return sz;
}

TEST(ProcessSearch, ByCaseSensitivePartOfThePath)
{
    const std::string strPath = OwnPath();
    const std::string strName = strPath.substr(strPath.rfind('\\') + 1);
    std::string strUpper = strName;
    for (char& c : strUpper)
        c = (char)toupper((unsigned char)c);
    // A name without lower-case letters would equal its upper-case form, and the search below
    // could not show that case matters.
    ASSERT_NE(strName, strUpper);

    CStringArray arrTexts, arrPaths;
    CDWordArray arrIds;
    arrPaths.Add("kept");
    arrIds.Add(1);
    arrTexts.Add(strUpper.c_str());
    // The result is the size of the lists, including the entry that was there before, not the
    // number of new finds.
    EXPECT_EQ(1, FindProcessesByName(&arrTexts, &arrPaths, &arrIds));   // appended to, nothing found
    arrTexts.Add(strName.c_str());
    ASSERT_EQ(2, FindProcessesByName(&arrTexts, &arrPaths, &arrIds));
    EXPECT_EQ(CString("kept"), arrPaths[0]);
    EXPECT_EQ(0, arrPaths[1].CompareNoCase(strPath.c_str()));
    // Paths and ids are parallel: index 1 is the same process in both.
    EXPECT_EQ(GetCurrentProcessId(), arrIds[1]);
    // Without a path list nothing is searched, and the id list keeps its two entries.
    EXPECT_EQ(0, FindProcessesByName(&arrTexts, NULL, &arrIds));
    EXPECT_EQ(2, arrIds.GetSize());
}

TEST(PsapiLoader, ListsAndFindsOtherCopies)
{
    CPsapiLoader loader;
    int nCount = -1;
    EXPECT_FALSE(loader.GetProcessList(NULL, 0, nCount));   // not loaded
    ASSERT_TRUE(loader.InitPSAPI());
    // NULL with size 0 asks just for the number of processes.
    ASSERT_TRUE(loader.GetProcessList(NULL, 0, nCount));
    EXPECT_GT(nCount, 0);
    ProcessRecord one;
    int nFilled = -1;
    ASSERT_TRUE(loader.GetProcessList(&one, 1, nFilled));
    // The count stays within the given room of one record, however many processes run.
    EXPECT_EQ(1, nFilled);
    // NULL with a size above 0 is refused.
    EXPECT_FALSE(loader.GetProcessList(NULL, 3, nFilled));
    // Only this process runs this executable.
    EXPECT_EQ(0u, loader.FindOtherProcess(OwnPath().c_str()));
    EXPECT_TRUE(loader.Unload());
    EXPECT_FALSE(loader.Unload());
}

} // namespace
