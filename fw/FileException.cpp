// CFileException: causes from Win32 and C run-time errors, texts, throwing.
#include "fw/FileException.h"
#include <errno.h>

// Turns Win32 and C run-time error codes into thrown CFileException objects, and those into
// Chinese message texts. ThrowOsError and ThrowErrno return quietly on 0; otherwise they translate
// the code to a cause and pass it, with the system's code and the file name, to
// AfxThrowFileException. GetErrorMessage later uses the cause as an index into its text table, so
// the enum in the class and that table must keep the same order.
IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError)
{
    // Without a name m_strFileName stays empty, and GetErrorMessage passes it on that way.
    if (lpszArchiveName != NULL)
        m_strFileName = lpszArchiveName;
}

CFileException::~CFileException() {}

// Many codes share one cause, so the translation cannot be reversed; the exact code survives only
// in m_lOsError.
int PASCAL CFileException::OsErrorToException(LONG lOsError)
{
    // The value -1, which stands for no system code, becomes 0xFFFFFFFF here and ends in the
    // default branch as genericException.
    switch ((DWORD)lOsError)
    {
    case NO_ERROR:
        return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_DISK_CHANGE:
        return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_WRONG_DISK:
    case ERROR_DUP_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_NET_NAME:
    case ERROR_SHARING_PAUSED:
    case ERROR_ALREADY_ASSIGNED:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_LEVEL:
    case ERROR_NO_VOLUME_LABEL:
    case ERROR_DIR_NOT_ROOT:
    case ERROR_LABEL_TOO_LONG:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_META_EXPANSION_TOO_LONG:
    case ERROR_DIRECTORY:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_SHARING_BUFFER_EXCEEDED:
    case ERROR_TOO_MANY_NAMES:
    case ERROR_NO_MORE_SEARCH_HANDLES:
        return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_ACCESS:
    case ERROR_WRITE_PROTECT:
    case ERROR_WRITE_FAULT:
    case ERROR_NETWORK_BUSY:
    case ERROR_BAD_NET_RESP:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_REQ_NOT_ACCEP:
    // A target that already exists has no cause of its own; this code and ERROR_ALREADY_EXISTS are
    // reported as accessDenied.
    case ERROR_FILE_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_INVALID_PASSWORD:
    case ERROR_BUSY:
    case ERROR_ALREADY_EXISTS:
    case ERROR_SWAPERROR:
        return accessDenied;
    case ERROR_INVALID_HANDLE:
    case ERROR_BAD_FORMAT:
    case ERROR_NOT_DOS_DISK:
    case ERROR_BAD_REM_ADAP:
    case ERROR_BAD_DEV_TYPE:
    case ERROR_INVALID_TARGET_HANDLE:
    case ERROR_INVALID_ORDINAL:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_BAD_EXE_FORMAT:
        return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DIR_NOT_EMPTY:
        return removeCurrentDir;
    case ERROR_NO_SPOOL_SPACE:
        return directoryFull;
    case ERROR_BAD_LENGTH:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return badSeek;
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_ADAP_HDW_ERR:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NET_WRITE_FAULT:
    case ERROR_INVALID_CATEGORY:
    case ERROR_OPERATION_ABORTED:
    case ERROR_IO_INCOMPLETE:
    // An overlapped operation still in progress lands here too, so code that uses such I/O must
    // deal with ERROR_IO_PENDING before calling ThrowOsError.
    case ERROR_IO_PENDING:
        return hardIO;
    case ERROR_SHARING_VIOLATION:
        return sharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
    case ERROR_LOCK_FAILED:
        return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF:
        return endOfFile;
    // Codes not listed above still give a usable exception, with the number kept in m_lOsError.
    default:
        return genericException;
    }
}

int PASCAL CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno)
    {
    case 0:
        return none;
    case EPERM:
    case EACCES:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EDEADLOCK:
        return sharingViolation;
    case EMFILE:
        return tooManyOpenFiles;
    case ENOENT:
    case ENFILE:
        return fileNotFound;
    case ENOSPC:
        return diskFull;
    case EINVAL:
    case EIO:
        return hardIO;
    // The two translations differ in places: EEXIST ends here as genericException, while
    // ERROR_FILE_EXISTS gives accessDenied.
    default:
        return genericException;
    }
}

void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    // The cause comes from nErrno, while _doserrno supplies the system code for m_lOsError. Call
    // this right after the failure, before another run-time call can overwrite _doserrno.
    if (nErrno != 0)
        AfxThrowFileException(ErrnoToException(nErrno), _doserrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // The index is the cause: fileNotFound is 2 and selects the third text. The 15 entries cover
    // none (0) to endOfFile (14); a new cause needs its text at the same place. %1 marks where the
    // file name goes.
    static const LPCTSTR s_rgszCause[] = {
        _T("没有发生错误。"),
        _T("访问 %1 时发生未知错误。"),
        _T("未找到 %1。"),
        _T("%1 包含无效的路径。"),
        _T("无法打开 %1，因为打开的文件太多。"),
        _T("拒绝访问 %1。"),
        _T("有一个无效的文件句柄与 %1 关联。"),
        _T("无法删除 %1，因为它是当前目录。"),
        _T("无法创建 %1，因为目录已满。"),
        _T("在 %1 上定位失败。"),
        _T("访问 %1 时报告了硬件 I/O 错误。"),
        _T("访问 %1 时发生共享冲突。"),
        _T("访问 %1 时发生锁定冲突。"),
        _T("访问 %1 时磁盘已满。"),
        _T("试图越过 %1 的结尾进行访问。"),
    };
    // The help context is optional; 0 says that there is no help topic.
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    // m_cause is public and the constructor takes any int, so a value such as -1 or 15 falls back
    // to the text of genericException instead of reading outside the table.
    int nCause = (m_cause >= 0 && m_cause < (int)_countof(s_rgszCause)) ? m_cause : genericException;
    return AfxFormatFileErrorMessage(lpszError, nMaxError, s_rgszCause[nCause], m_strFileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    // The object is made on the heap because it has to outlive this call while the exception
    // travels to its handler.
    THROW(new CFileException(cause, lOsError, lpszFileName));
}
