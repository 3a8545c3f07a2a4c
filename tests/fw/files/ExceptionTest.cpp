/*
 * Checks the framework's exception classes: who deletes a thrown exception, how its text is built
 * and cut to a buffer, how Win32 and errno codes become causes, and what its message box shows.
 * Deletion is measured by CCountedException, whose destructor raises a static counter that the
 * macro tests reset before they throw. MessageOf turns what GetErrorMessage writes into a string
 * that can be compared. The ReportError tests start a second thread first, because the call blocks
 * its own thread until somebody answers the box.
 */
#include "fw/afx.h"
#include "FilesTestIds.h"
#include <gtest/gtest.h>
#include "support/Waits.h"
#include <string>
#include <thread>

namespace {

// An exception that counts how often exceptions of its kind are destroyed.
class CCountedException : public CException
{
    // Together with IMPLEMENT_DYNAMIC this supplies the run-time class that CATCH and IsKindOf
    // compare. The class does not override GetErrorMessage, which later tests use to reach the
    // base behaviour.
    DECLARE_DYNAMIC(CCountedException)
public:
    // Shared by all objects and tests in the process, so a test that checks it must set it to 0
    // first.
    static int s_nDestroyed;
    virtual ~CCountedException() { ++s_nDestroyed; }
};
IMPLEMENT_DYNAMIC(CCountedException, CException)
int CCountedException::s_nDestroyed = 0;

// nMax is the buffer size including the terminator. The buffer starts full of 'x', and c_str()
// ends the result at the terminator GetErrorMessage wrote, so text that was never written would
// show up as a run of 'x'.
std::string MessageOf(CException& e, UINT nMax = 512)
{
    std::string buf(nMax, 'x');
    e.GetErrorMessage(&buf[0], nMax);
    return buf.c_str();
}

} // namespace

TEST(ExceptionMacros, CatchDeletesTheExceptionWhenTheBlockEnds)
{
    CCountedException::s_nDestroyed = 0;
    bool bCaught = false;
    TRY
    {
        THROW(new CCountedException);
    }
    CATCH(CCountedException, e)
    {
        bCaught = e->IsKindOf(RUNTIME_CLASS(CCountedException));
        // Inside the block the exception is still alive; the count may rise only once the block
        // has ended.
        EXPECT_EQ(CCountedException::s_nDestroyed, 0);
    }
    END_CATCH
    EXPECT_TRUE(bCaught);
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);
}

TEST(ExceptionMacros, AndCatchChoosesTheMatchingHandler)
{
    int nHandler = 0;
    LONG lOsError = 0;
    TRY
    {
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "x.dat");
    }
    // Handlers are tried from top to bottom. This one does not match a CFileException, and the
    // catch-all has to stand last or it would take everything.
    CATCH(CMemoryException, e)
    {
        nHandler = 1;
    }
    AND_CATCH(CFileException, e)
    {
        nHandler = 2;
        // Copied out because e is deleted when the block ends.
        lOsError = e->m_lOsError;
    }
    AND_CATCH_ALL(e)
    {
        nHandler = 3;
    }
    END_CATCH_ALL
    EXPECT_EQ(nHandler, 2);
    EXPECT_EQ(lOsError, (LONG)ERROR_DISK_FULL);
}

TEST(ExceptionMacros, ThrowLastPassesTheLiveExceptionOutward)
{
    CCountedException::s_nDestroyed = 0;
    CException* pInner = NULL;
    CException* pOuter = NULL;
    TRY
    {
        TRY
        {
            THROW(new CCountedException);
        }
        CATCH_ALL(e)
        {
            pInner = e;
            // Throws the same object again, so the inner block must not delete it on the way out.
            // The outer block becomes the one that does.
            THROW_LAST();
        }
        END_CATCH_ALL
    }
    CATCH_ALL(e)
    {
        // Just the address is kept. After the block the object is gone, and the pointers are
        // compared but not followed.
        pOuter = e;
        EXPECT_EQ(CCountedException::s_nDestroyed, 0);
    }
    END_CATCH_ALL
    EXPECT_EQ(pInner, pOuter);
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);
}

TEST(ExceptionMacros, DeleteInsideCatchIsNotRepeatedByTheBlock)
{
    CCountedException::s_nDestroyed = 0;
    TRY
    {
        THROW(new CCountedException);
    }
    CATCH_ALL(e)
    {
        // The block must notice that e is already deleted; a second deletion would touch freed
        // memory and raise the count to 2.
        e->Delete();
    }
    END_CATCH_ALL
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);
}

TEST(ExceptionMacros, PlainCatchOfThePointer)
{
    try
    {
        AfxThrowArchiveException(CArchiveException::badClass, "a.dat");
    }
    catch (CException* e)
    {
        // DYNAMIC_DOWNCAST gives NULL for another class, so the assertion has to come before the
        // members are read.
        CArchiveException* pArchive = DYNAMIC_DOWNCAST(CArchiveException, e);
        ASSERT_NE(pArchive, nullptr);
        EXPECT_EQ(pArchive->m_cause, CArchiveException::badClass);
        EXPECT_STREQ(pArchive->m_strFileName, "a.dat");
        // A plain catch has no macro to clean up after it, so the handler must delete the
        // exception itself.
        e->Delete();
    }
}

TEST(SimpleExceptions, StaticObjectsOfTheirKind)
{
    // Pairs each throwing function with the class it must throw.
    struct Case { void (AFXAPI* pfnThrow)(); CRuntimeClass* pClass; };
    const Case cases[] = {
        { AfxThrowMemoryException, RUNTIME_CLASS(CMemoryException) },
        { AfxThrowNotSupportedException, RUNTIME_CLASS(CNotSupportedException) },
        { AfxThrowInvalidArgException, RUNTIME_CLASS(CInvalidArgException) },
        { AfxThrowResourceException, RUNTIME_CLASS(CResourceException) },
        { AfxThrowUserException, RUNTIME_CLASS(CUserException) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pClass->m_lpszClassName);
        CException* pFirst = NULL;
        CException* pSecond = NULL;
        // The pointer is still used after Delete(), which is allowed here only because these are
        // static objects with m_bAutoDelete off.
        try { c.pfnThrow(); } catch (CException* e) { pFirst = e; e->Delete(); }
        try { c.pfnThrow(); } catch (CException* e) { pSecond = e; e->Delete(); }
        ASSERT_NE(pFirst, nullptr);
        // Delete() left the object alone: the same one is thrown again.
        EXPECT_EQ(pFirst, pSecond);
        EXPECT_FALSE(pFirst->m_bAutoDelete);
        EXPECT_TRUE(pFirst->IsKindOf(c.pClass));
        EXPECT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(CSimpleException)));
        EXPECT_FALSE(MessageOf(*pFirst).empty());
    }
}

TEST(SimpleExceptions, MessageFromAStringResourceOrTheClassText)
{
    // The first argument turns off automatic deletion, the second names the string resource that
    // holds the text.
    CMemoryException fromResource(FALSE, IDS_OUT_OF_QUOTA);
    EXPECT_EQ(MessageOf(fromResource), "行情缓存已用完");
    CMemoryException missing(FALSE, IDS_NOT_THERE);
    CMemoryException plain;
    // An id without a string falls back to the text of the class, the same one that an object
    // without an id gives.
    EXPECT_EQ(MessageOf(missing), MessageOf(plain));
    EXPECT_EQ(MessageOf(plain), "内存不足。");
    EXPECT_TRUE(plain.m_bAutoDelete);
}

TEST(SimpleExceptions, BaseExceptionHasNoMessage)
{
    CCountedException e;
    char sz[16] = "junk";
    UINT nHelp = 99;
    // The preset "junk" and 99 show that a failing call still clears the text and the help id.
    EXPECT_FALSE(e.GetErrorMessage(sz, sizeof(sz), &nHelp));
    EXPECT_STREQ(sz, "");
    EXPECT_EQ(nHelp, 0u);
}

TEST(FileExceptionText, NamesTheFileOrAnUnnamedFile)
{
    CFileException named(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "C:\\数据\\day.dat");
    EXPECT_EQ(MessageOf(named), "未找到 C:\\数据\\day.dat。");

    // Neither an error code nor a name is given, so the text uses a placeholder where the file
    // name would stand.
    CFileException unnamed(CFileException::accessDenied);
    EXPECT_EQ(MessageOf(unnamed), "拒绝访问 未命名文件。");

    CArchiveException archive(CArchiveException::badSchema, "block.dat");
    EXPECT_NE(MessageOf(archive).find("block.dat"), std::string::npos);

    // A cause out of range reads as the generic one.
    CFileException odd(1234, -1, "f");
    CFileException generic(CFileException::genericException, -1, "f");
    EXPECT_EQ(MessageOf(odd), MessageOf(generic));
}

TEST(FileExceptionText, ShortBufferCutsWholeCharacters)
{
    CFileException e(CFileException::fileNotFound, 2, "x");
    // "未找到" is six bytes: a seven-byte buffer holds three characters, a
    // six-byte one only two (never half of the third).
    EXPECT_EQ(MessageOf(e, 7), "未找到");
    // The terminator leaves five bytes. Two characters take four of them, and the fifth stays
    // unused rather than holding half a character.
    EXPECT_EQ(MessageOf(e, 6), "未找");
    char c = 'q';
    // With a size of zero there is no room even for the terminator, so the byte must stay
    // untouched.
    EXPECT_FALSE(e.GetErrorMessage(&c, 0));
    EXPECT_EQ(c, 'q');
}

TEST(FileExceptionCauses, FromWin32Errors)
{
    // Several errors share one cause, so the original code cannot be recovered from the cause. The
    // last row stands for codes without a cause of their own.
    const struct { LONG lError; int nCause; } cases[] = {
        { NO_ERROR, CFileException::none },
        { ERROR_FILE_NOT_FOUND, CFileException::fileNotFound },
        { ERROR_PATH_NOT_FOUND, CFileException::badPath },
        { ERROR_INVALID_NAME, CFileException::badPath },
        { ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles },
        { ERROR_ACCESS_DENIED, CFileException::accessDenied },
        { ERROR_ALREADY_EXISTS, CFileException::accessDenied },
        { ERROR_INVALID_HANDLE, CFileException::invalidFile },
        { ERROR_CURRENT_DIRECTORY, CFileException::removeCurrentDir },
        { ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir },
        { ERROR_NEGATIVE_SEEK, CFileException::badSeek },
        { ERROR_CRC, CFileException::hardIO },
        { ERROR_SHARING_VIOLATION, CFileException::sharingViolation },
        { ERROR_LOCK_VIOLATION, CFileException::lockViolation },
        { ERROR_DISK_FULL, CFileException::diskFull },
        { ERROR_HANDLE_EOF, CFileException::endOfFile },
        { ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.lError), c.nCause) << c.lError;
}

TEST(FileExceptionCauses, FromErrno)
{
    // ERANGE has no cause of its own and ends as the generic one.
    const struct { int nErrno; int nCause; } cases[] = {
        { 0, CFileException::none },
        { EACCES, CFileException::accessDenied },
        { EPERM, CFileException::accessDenied },
        { EBADF, CFileException::invalidFile },
        { EMFILE, CFileException::tooManyOpenFiles },
        { ENOENT, CFileException::fileNotFound },
        { ENOSPC, CFileException::diskFull },
        { EIO, CFileException::hardIO },
        { ERANGE, CFileException::genericException },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::ErrnoToException(c.nErrno), c.nCause) << c.nErrno;
}

TEST(FileExceptionCauses, ThrowOsErrorThrowsUnlessZero)
{
    // Zero means that no error happened, so both functions simply return.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "a"));
    EXPECT_NO_THROW(CFileException::ThrowErrno(0, "a"));
    try
    {
        CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "shared.dat");
        // Reached only if nothing was thrown; without it the test would pass silently, because all
        // checks sit in the handler.
        FAIL() << "nothing thrown";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e->m_lOsError, (LONG)ERROR_SHARING_VIOLATION);
        EXPECT_STREQ(e->m_strFileName, "shared.dat");
        e->Delete();
    }
    try
    {
        CFileException::ThrowErrno(ENOENT, "gone.txt");
        FAIL() << "nothing thrown";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

namespace {

// Filled by the answering thread and read by the test after join(), so it needs no lock. hDlg
// stays NULL if no box was found.
struct FoundBox
{
    HWND hDlg = NULL;
    HWND hOwner = NULL;
    char szText[256] = "";
    char szCaption[256] = "";
};

BOOL CALLBACK FindMessageBox(HWND hWnd, LPARAM lParam)
{
    char szClass[32];
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    // "#32770" is the window class of Windows dialogs, message boxes included. A box that is not
    // visible yet is passed over and found by a later poll.
    if (strcmp(szClass, "#32770") != 0 || !IsWindowVisible(hWnd))
        return TRUE;
    ((FoundBox*)lParam)->hDlg = hWnd;
    // FALSE ends the enumeration at the first match.
    return FALSE;
}

// Waits for the message box of the given thread, reads it and presses OK.
void AnswerMessageBox(DWORD dwThreadId, FoundBox* pFound)
{
    // Enumerates again on each poll, since the box appears some time after this thread starts. On
    // a timeout it returns with hDlg still NULL, which the tests assert on.
    if (!testsupport::WaitFor([&] {
            EnumThreadWindows(dwThreadId, FindMessageBox, (LPARAM)pFound);
            return pFound->hDlg != NULL;
        }, "the message box"))
        return;
    // Owner, text and caption are read before OK is pressed, because the box is destroyed after
    // that.
    pFound->hOwner = GetWindow(pFound->hDlg, GW_OWNER);
    GetDlgItemTextA(pFound->hDlg, 0xFFFF, pFound->szText, sizeof(pFound->szText));
    GetWindowTextA(pFound->hDlg, pFound->szCaption, sizeof(pFound->szCaption));
    // Posted rather than sent, so this thread does not wait while the other one closes the box.
    PostMessageA(pFound->hDlg, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST(ReportError, ShowsTheMessageOwnedByTheActiveWindow)
{
    HWND hOwner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  10, 10, 200, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(hOwner, (HWND)NULL);
    SetForegroundWindow(hOwner);
    SetActiveWindow(hOwner);
    // The box takes the active window as its owner, so the test is pointless without this. It is
    // checked before the thread starts: a fatal assertion that left a joinable thread behind would
    // terminate the process.
    ASSERT_EQ(GetActiveWindow(), hOwner);

    FoundBox found;
    // Must start before ReportError, which does not return until the box is answered.
    // GetCurrentThreadId is evaluated here, so it names the thread that will show the box.
    std::thread answer(AnswerMessageBox, GetCurrentThreadId(), &found);
    CFileException e(CFileException::diskFull, ERROR_DISK_FULL, "行情.dat");
    int nResult = e.ReportError(MB_OKCANCEL);
    // After the join found is complete and can be read. The owner window is destroyed before the
    // assertions, so a failure does not leave it open.
    answer.join();
    DestroyWindow(hOwner);

    ASSERT_NE(found.hDlg, (HWND)NULL);
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(found.hOwner, hOwner);
    EXPECT_STREQ(found.szText, "访问 行情.dat 时磁盘已满。");
    EXPECT_STREQ(found.szCaption, "test_fw_files");
}

TEST(ReportError, FallsBackToAGeneralText)
{
    FoundBox found;
    std::thread answer(AnswerMessageBox, GetCurrentThreadId(), &found);
    CCountedException e;
    // The object lives on the stack, so it must never be deleted as if it came from new.
    e.m_bAutoDelete = FALSE;
    int nResult = e.ReportError();
    answer.join();
    ASSERT_NE(found.hDlg, (HWND)NULL);
    EXPECT_EQ(nResult, IDOK);
    // The exception has no message of its own, so the box shows the general text instead of
    // staying empty.
    EXPECT_STREQ(found.szText, "没有可用的错误信息。");
}
