// Skin pictures of flat push buttons: a picture named after the button's
// text, in Face\2\images\ under the program's folder, stands in for the
// text; a missing, damaged or unsafe picture leaves the text.
#include "uilib/UxTestCanvas.h"
#include "uilib/theme/UxDrawHelpers.h"
#include "uilib/theme/UxPaintManagerOffice2003.h"
#include "support/BmpBytes.h"
#include "support/TestFiles.h"

using namespace testsupport;

namespace {

const COLORREF PICTURE = RGB(0, 160, 60);
const COLORREF WHITE = RGB(255, 255, 255);
const CRect BUTTON(0, 0, 80, 24);

class SkinPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strFace = UxExeFolder() + "Face\\2\\";
        m_strImages = m_strFace + "images\\";
        ::CreateDirectoryA((UxExeFolder() + "Face").c_str(), NULL);
        ::CreateDirectoryA(m_strFace.c_str(), NULL);
        ::CreateDirectoryA(m_strImages.c_str(), NULL);
        EmptyFolder(m_strImages);
        m_p = UxInstallLook(RUNTIME_CLASS(CUxPaintManagerOffice2003));
    }
    void TearDown() override { RemoveFolderTree(UxExeFolder() + "Face"); }

    // Paints a flat button with the text; the number of picture pixels and
    // of pixels that are neither picture nor face (the text).
    void Paint(const char* pszText, int* pPicture, int* pText)
    {
        UxCanvas24 canvas(BUTTON.Width(), BUTTON.Height(), WHITE);
        PaintPushButtonData data(NULL, true, BUTTON, pszText, true, false, false, false, true, true, false, false,
            false);
        m_p->PaintPushButton(canvas.dc(), data);
        *pPicture = canvas.Count(BUTTON, PICTURE);
        *pText = BUTTON.Width() * BUTTON.Height() - *pPicture - canvas.Count(BUTTON, m_p->GetColor(1000));
    }

    std::string m_strFace, m_strImages;
    CUxPaintManager* m_p = NULL;
};

} // namespace

TEST_F(SkinPicturesTest, ThePictureStandsInForTheTextWhileItExists)
{
    ASSERT_TRUE(WriteWholeFile(m_strImages + "Quote2.bmp", MakeBmpBytes(6, 4, 24, PICTURE)));
    int nPicture, nText;
    Paint("Quote(&Q)", &nPicture, &nText);
    // stretched over the whole text rectangle, no text
    EXPECT_EQ(nPicture, BUTTON.Width() * BUTTON.Height());
    EXPECT_EQ(nText, 0);

    ASSERT_TRUE(::DeleteFileA((m_strImages + "Quote2.bmp").c_str()));
    Paint("Quote(&Q)", &nPicture, &nText);
    EXPECT_EQ(nPicture, 0);
    EXPECT_GT(nText, 10);

    // a text without "(" uses the whole text; buttons without background
    // look for the name with ".bmp"
    ASSERT_TRUE(WriteWholeFile(m_strImages + "报价2.bmp", MakeBmpBytes(6, 4, 8, PICTURE)));
    Paint("报价", &nPicture, &nText);
    EXPECT_EQ(nPicture, BUTTON.Width() * BUTTON.Height());
    EXPECT_EQ(SkinFileForText("Quote(&Q)", ".bmp"), CString("Quote.bmp"));
    EXPECT_EQ(SkinFileForText("(&Q)", "2.bmp"), CString());
}

TEST_F(SkinPicturesTest, DamagedPicturesLeaveTheText)
{
    const std::string good = MakeBmpBytes(16, 16, 8, PICTURE);
    std::string badSignature = good;
    badSignature[0] = 'X';
    std::string colorsPastEnd = good.substr(0, 14 + 40 + 64);
    PokeDword(colorsPastEnd, BMP_OFFSET_CLR_USED, 200);
    const std::string shortPixels = good.substr(0, good.size() - 10);
    const struct
    {
        const char* pszName;
        const std::string& bytes;
    } cases[] = {
        {"bad signature", badSignature},
        {"colour count past the end of the file", colorsPastEnd},
        {"pixels shorter than the header claims", shortPixels},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(WriteWholeFile(m_strImages + "Quote2.bmp", c.bytes));
        int nPicture, nText;
        Paint("Quote(&Q)", &nPicture, &nText);
        EXPECT_EQ(nPicture, 0) << c.pszName;
        EXPECT_GT(nText, 10) << c.pszName;
    }
}

TEST_F(SkinPicturesTest, NamesThatLeaveTheImagesFolderOpenNoFile)
{
    // A picture that "..\" would reach from images\.
    ASSERT_TRUE(WriteWholeFile(m_strFace + "Quote2.bmp", MakeBmpBytes(6, 4, 24, PICTURE)));
    ASSERT_TRUE(WriteWholeFile(m_strImages + "Quote2.bmp", MakeBmpBytes(6, 4, 24, PICTURE)));
    for (const char* pszText : {"..\\Quote(&Q)", "../Quote(&Q)", "images\\Quote(&Q)", "C:Quote(&Q)",
             "..Quote(&Q)"})
    {
        int nPicture, nText;
        Paint(pszText, &nPicture, &nText);
        EXPECT_EQ(nPicture, 0) << pszText;
        EXPECT_GT(nText, 10) << pszText;
        EXPECT_FALSE(IsSafeSkinFileName(SkinFileForText(pszText, "2.bmp"))) << pszText;
    }
    EXPECT_TRUE(IsSafeSkinFileName("Quote2.bmp"));
    EXPECT_EQ(GetSkinImagePath("Quote2.bmp", 2), CString((m_strImages + "Quote2.bmp").c_str()));
}
