// The grid's files: every cell as tab-separated text, every row as
// comma-separated lines (asking before an existing file is overwritten),
// a picture of the grid as a bitmap file, and a comma-separated list read
// back into headings and rows.
#include "grid/KqGridCtrl.h"
#include "base/GdiHelpers.h"
#include "fw/FileException.h"
#include "fw/WinApp.h"
#include <string>
#include <vector>

namespace {

const UINT kListFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;   // 37
// A list line is read into 1024 bytes: longer lines go on as the next line.
const int kMaxLineChars = 1023;

BOOL FileExists(LPCSTR lpszPath)
{
    return ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES;
}

// Writes the whole text; FALSE after the open failure was reported.
BOOL WriteWholeFile(LPCSTR lpszPath, const CString& strText, LPCSTR lpszWriteError)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite, &error))
    {
        error.ReportError();
        return FALSE;
    }
    try
    {
        file.Write((LPCSTR)strText, (UINT)strText.GetLength());
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        AfxMessageBox(lpszWriteError);
        return FALSE;
    }
    return TRUE;
}

// The lines of a text file as a text-mode reader with a 1024-byte buffer
// sees them: CR LF read as LF, at most 1023 characters a line, the line end
// not kept.
std::vector<CString> ReadListLines(const std::vector<char>& bytes)
{
    std::vector<CString> lines;
    std::string line;
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n)
    {
        line.clear();
        while (i < n && (int)line.size() < kMaxLineChars)
        {
            char ch = bytes[i++];
            if (ch == '\r' && i < n && bytes[i] == '\n')
                continue;
            if (ch == '\n')
                break;
            line.push_back(ch);
        }
        lines.push_back(CString(line.c_str(), (int)line.size()));
    }
    return lines;
}

std::vector<CString> SplitCommas(const CString& strLine)
{
    std::vector<CString> fields;
    int nStart = 0;
    for (;;)
    {
        const int nComma = strLine.Find(',', nStart);
        if (nComma < 0)
        {
            fields.push_back(strLine.Mid(nStart));
            break;
        }
        fields.push_back(strLine.Mid(nStart, nComma - nStart));
        nStart = nComma + 1;
    }
    return fields;
}

} // namespace

int CKqGridCtrl::SaveToFile(LPCSTR lpszPath, int nKind)
{
    if (nKind == 2)
    {
        if (!SaveAsBitmap(lpszPath, this))
        {
            AfxMessageBox("保存失败");
            return -1;
        }
        return 0;
    }
    CString strText;
    for (int r = 0; r < m_nRows; r++)
    {
        for (int c = 0; c < m_nCols; c++)
        {
            strText += GetItemText(r, c);
            strText += '\t';
        }
        strText += "\r\n";
    }
    return WriteWholeFile(lpszPath, strText, "Unable to save grid list") ? 1 : 0;
}

BOOL CKqGridCtrl::SaveToCsvFile(LPCSTR lpszPath)
{
    if (FileExists(lpszPath))
    {
        CString strQuestion;
        strQuestion.Format("文件\"%s\"已经存在，确定覆盖吗(Y/N)？", lpszPath);
        if (::MessageBoxA(m_hWnd, strQuestion, "提示：", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    // Texts go out as they are: one holding a comma or a line end is not
    // quoted.
    CString strText;
    for (int r = 0; r < m_nRows; r++)
    {
        for (int c = 0; c < m_nCols; c++)
        {
            if (c > 0)
                strText += ',';
            strText += GetItemText(r, c);
        }
        strText += '\n';
    }
    // A text file: every line end, in a text too, is written as CR LF.
    strText.Replace("\n", "\r\n");
    return WriteWholeFile(lpszPath, strText, "Unable to save grid list");
}

BOOL CKqGridCtrl::LoadFromFile(LPCSTR lpszPath)
{
    CFile file;
    CFileException error;
    if (!file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite, &error))
    {
        error.ReportError();
        return FALSE;
    }
    std::vector<char> bytes;
    try
    {
        const ULONGLONG nSize = file.GetLength();
        if (nSize > 0x7FFFFFFF)
        {
            AfxMessageBox("Unable to load grid data");
            return FALSE;
        }
        bytes.resize((size_t)nSize);
        if (!bytes.empty())
            bytes.resize(file.Read(bytes.data(), (UINT)bytes.size()));
        file.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        AfxMessageBox("Unable to load grid data");
        return FALSE;
    }

    DeleteAllItems(TRUE);
    const std::vector<CString> lines = ReadListLines(bytes);
    for (size_t k = 0; k < lines.size(); k++)
    {
        const std::vector<CString> fields = SplitCommas(lines[k]);
        if (k == 0)
        {
            // The headings: row 0, one column each.
            SetRowCount(1);
            SetColumnCount((int)fields.size());
            SetFixedRowCount(1);
            for (size_t j = 0; j < fields.size(); j++)
            {
                SetItemText(0, (int)j, fields[j]);
                SetCellFormat(0, (int)j, kListFormat);
            }
            continue;
        }
        const int nRow = InsertRow(fields[0]);
        if (nRow < 0)
            break;
        for (size_t j = 1; j < fields.size() && (int)j < m_nCols; j++)
            SetItemText(nRow, (int)j, fields[j], 0x4);
    }
    if (m_nCols > 0 && m_nFixedCols == 0)
        SetFixedColumnCount(1);
    for (int c = 0; c < m_nCols; c++)
        AutoSizeColumn(c, FALSE);
    UpdateScrollBars();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CKqGridCtrl::SaveAsBitmap(LPCSTR lpszPath, CWnd* pWnd)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL)
        return FALSE;
    RECT rcClient;
    pWnd->GetClientRect(&rcClient);
    HDC hWindowDC = ::GetDC(pWnd->m_hWnd);
    if (hWindowDC == NULL)
        return FALSE;
    CDC memDC;
    CBitmap bitmap;
    BOOL bMade = memDC.Attach(::CreateCompatibleDC(hWindowDC)) &&
                 bitmap.Attach(::CreateCompatibleBitmap(hWindowDC, rcClient.right, rcClient.bottom));
    CPalette palette;
    if (bMade && (::GetDeviceCaps(hWindowDC, RASTERCAPS) & RC_PALETTE))
    {
        const int nEntries = 255;
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + nEntries * sizeof(PALETTEENTRY));
        LOGPALETTE* pLog = (LOGPALETTE*)buffer.data();
        pLog->palVersion = 0x300;
        pLog->palNumEntries = (WORD)::GetSystemPaletteEntries(hWindowDC, 0, nEntries, pLog->palPalEntry);
        if (pLog->palNumEntries > 0)
            palette.CreatePalette(pLog);
    }
    ::ReleaseDC(pWnd->m_hWnd, hWindowDC);
    if (!bMade)
        return FALSE;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    OnDraw(&memDC);
    memDC.SelectObject(pOld);
    HGLOBAL hDIB = CreateDIBFromBitmap(&bitmap, BI_RGB, palette.GetSafeHandle() != NULL ? &palette : NULL);
    if (hDIB == NULL)
        return FALSE;
    const BOOL bSaved = SaveDIBToFile(lpszPath, hDIB);
    ::GlobalFree(hDIB);
    return bSaved;
}
