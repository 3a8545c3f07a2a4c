#include "datastore/DataFiles.h"
#include "datastore/DiskBuffer.h"
#include "datastore/DataTestFolder.h"
#include <gtest/gtest.h>
#include <vector>

TEST(StoredFiles, StoredAnswerFiles)
{
    DataTestFolder folder;
    const std::string strPath = std::string(GetStoredAnswerFilePath(0x110A, 81));
    EXPECT_EQ(strPath, folder / "data\\国内股票-上证证券\\OTHER\\1100.GEN81");
    EXPECT_TRUE(testsupport::IsFolder(folder / "data\\国内股票-上证证券\\OTHER"));

    BYTE request[28];
    for (int i = 0; i < 28; i++)
        request[i] = (BYTE)(0xA0 + i);
    std::vector<BYTE> stored(24, 0x11);
    testsupport::WriteWholeFile(strPath, stored.data(), stored.size());
    CDiskBuffer answer;
    ASSERT_TRUE(ReadStoredAnswerFile(strPath.c_str(), request, sizeof(request), answer));
    ASSERT_EQ(answer.m_nSize, 24);
    EXPECT_EQ(answer.m_pData[0], 0xA0);
    EXPECT_EQ(answer.m_pData[15], 0xAF);
    EXPECT_EQ(answer.m_pData[16], 0x11);

    stored.resize(32);
    testsupport::WriteWholeFile(strPath, stored.data(), stored.size());
    EXPECT_FALSE(ReadStoredAnswerFile(strPath.c_str(), request, sizeof(request), answer));
    EXPECT_FALSE(ReadStoredAnswerFile(strPath.c_str(), request, 12, answer));
    EXPECT_FALSE(ReadStoredAnswerFile((strPath + "x").c_str(), request, sizeof(request), answer));
}

TEST(StoredFiles, FinanceFilesAndArchiveChecks)
{
    DataTestFolder folder;
    const std::string strFin = folder / "600000.fin";
    std::vector<BYTE> bytes(160 * 2 + 50, 7);
    testsupport::WriteWholeFile(strFin, bytes.data(), bytes.size());
    CDiskBuffer records;
    EXPECT_EQ(ReadStockFinanceFile(strFin.c_str(), records), 2);
    EXPECT_EQ(records.m_nSize, 320);
    testsupport::WriteWholeFile(strFin, bytes.data(), 100);
    EXPECT_EQ(ReadStockFinanceFile(strFin.c_str(), records), 0);

    const std::string strZip = folder / "a.zip";
    testsupport::WriteWholeFile(strZip, std::string("PK\x03\x04rest", 8));
    EXPECT_TRUE(IsZipArchiveFile(strZip.c_str()));
    EXPECT_FALSE(IsPackedDataFile(strZip.c_str()));
    testsupport::WriteWholeFile(strZip, std::string("\xCA\xD7\xB5\xFF", 4));
    EXPECT_TRUE(IsPackedDataFile(strZip.c_str()));
    testsupport::WriteWholeFile(strZip, "PK");
    EXPECT_FALSE(IsZipArchiveFile(strZip.c_str()));
    EXPECT_FALSE(IsZipArchiveFile((folder / "none").c_str()));

    EXPECT_TRUE(HasFileExtension("exright.dat", "DAT"));
    EXPECT_TRUE(HasFileExtension("a.b.ZIP ", " zip"));
    EXPECT_FALSE(HasFileExtension("zip", "zip"));
    EXPECT_FALSE(HasFileExtension("a.zipx", "zip"));
}
