// Archives name classes: of the program's classes only the serialisable
// ones on the list can be created from an archive. An archive that names
// another class of the program fails with the archive exception and
// creates nothing.
#include <gtest/gtest.h>
#include "fw/afx.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include "base/Expression.h"
#include "base/SerialClassNames.h"

namespace {

// A class of the program that can be created by name but is not listed.
class CUnlistedShape : public CObject
{
    DECLARE_DYNCREATE(CUnlistedShape)
public:
    CUnlistedShape() { s_nMade++; }
    static int s_nMade;
};
int CUnlistedShape::s_nMade = 0;
IMPLEMENT_DYNCREATE(CUnlistedShape, CObject)

// An archive holding one new-class record naming the class, schema 0.
void ReadNamedObject(const char* pszClass)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WORD wNewClassTag = 0xFFFF, wLength = (WORD)strlen(pszClass);
        ar << wNewClassTag << (WORD)0 << wLength;
        ar.Write(pszClass, wLength);
        ar << (DWORD)0;
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObject* pObject = ar.ReadObject(NULL);
    delete pObject;
}

} // namespace

TEST(SerialClasses, UnlistedProgramClassesAreRefused)
{
    // Both classes can be created dynamically, neither is on the list.
    ASSERT_NE(nullptr, CRuntimeClass::FromName("CUnlistedShape"));
    ASSERT_EQ(RUNTIME_CLASS(CExpression), CRuntimeClass::FromName("CExpression"));
    const char* const aNames[] = {"CUnlistedShape", "CExpression"};
    for (const char* pszName : aNames)
    {
        SCOPED_TRACE(pszName);
        EXPECT_FALSE(IsSerialClassName(pszName));
        int nCause = -1;
        try
        {
            ReadNamedObject(pszName);
        }
        catch (CArchiveException* e)
        {
            nCause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ((int)CArchiveException::badClass, nCause);
    }
    EXPECT_EQ(0, CUnlistedShape::s_nMade);
}

TEST(SerialClasses, TheListAndTheClassesLinkedIn)
{
    int nCount = 0;
    const char* const* ppNames = GetSerialClassNames(&nCount);
    ASSERT_EQ(31, nCount);
    EXPECT_STREQ("CKqBase", ppNames[0]);
    EXPECT_STREQ("CKqPalDropColorPaletteControl", ppNames[30]);
    EXPECT_FALSE(IsSerialClassName(NULL));
    EXPECT_FALSE(IsSerialClassName("ckqbase"));
    // A listed class that is linked in is serialisable with schema 0.
    for (int i = 0; i < nCount; i++)
    {
        EXPECT_TRUE(IsSerialClassName(ppNames[i]));
        CRuntimeClass* pClass = CRuntimeClass::FromName(ppNames[i]);
        if (pClass != NULL)
        {
            EXPECT_EQ(0u, pClass->m_wSchema) << ppNames[i];
        }
    }
}
