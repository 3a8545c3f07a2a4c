/*
 * Turns the service's comma-separated list into rows and fills HTML templates with them.
 * ParseReportList splits the text, FindTemplate cuts a named piece out of a template file, and
 * ReplaceMarker puts values into it. EscapeHtmlText and PercentEncodeValue prepare those values
 * for page text and links; ReplaceMarker inserts its value as given, so callers must encode first.
 * The functions share no state.
 */
#include "info/research/ResearchReportText.h"

namespace {

void EndField(std::vector<CString>& fields, CString& strField)
{
    fields.push_back(strField);
    strField.Empty();
}

} // namespace

void ParseReportList(const CString& strText, ReportList& list)
{
    list.header.clear();
    list.rows.clear();
    const char* p = strText;
    const int nLength = strText.GetLength();
    int i = 0;
    // The header line.
    CString strField;
    // Quotes have no special meaning in the header: each comma ends a key.
    while (i < nLength && p[i] != '\r' && p[i] != '\n')
    {
        if (p[i] == ',')
        {
            strField.Trim();
            EndField(list.header, strField);
        }
        else
            strField += p[i];
        i++;
    }
    strField.Trim();
    // "WJ," gives two keys, the second empty. A blank first line gives none, and the list is
    // returned empty.
    if (!strField.IsEmpty() || !list.header.empty())
        EndField(list.header, strField);
    const size_t nColumns = list.header.size();
    if (nColumns == 0)
        return;
    // The rows.
    std::vector<CString> fields;
    bool bInField = false;   // something of the current field was read
    bool bQuoted = false;
    while (i < nLength)
    {
        const char c = p[i];
        if (bQuoted)
        {
            // The doubled quote is tested before the single one, which would otherwise end the
            // field.
            if (c == '"' && i + 1 < nLength && p[i + 1] == '"')
            {
                strField += '"';
                i += 2;
                continue;
            }
            if (c == '"')
                bQuoted = false;
            else
                strField += c;
            i++;
            continue;
        }
        if (c == '\r' || c == '\n')
        {
            i += (c == '\r' && i + 1 < nLength && p[i + 1] == '\n') ? 2 : 1;
            if (fields.empty() && !bInField)
                continue;   // an empty line, or the end of the header
            // The open field counts as one. With three columns, "a,b" and then "c,d" on the next
            // line give the row a, bc, d: the line break is dropped and the open field goes on.
            if (fields.size() + 1 >= nColumns)
            {
                EndField(fields, strField);
                fields.resize(nColumns);
                list.rows.push_back(fields);
                fields.clear();
                bInField = false;
            }
            // else a short row goes on with the next line
            continue;
        }
        if (c == ',')
        {
            EndField(fields, strField);
            bInField = true;
        }
        else if (c == '"' && strField.IsEmpty())
        {
            // A quote opens a quoted part just while the field is empty; in ab"c it is an ordinary
            // character.
            bQuoted = true;
            bInField = true;
        }
        else
        {
            strField += c;
            bInField = true;
        }
        i++;
    }
    // The last row may lack a line break or some fields; resize fills the missing ones with empty
    // texts.
    if (bInField || !fields.empty())
    {
        EndField(fields, strField);
        fields.resize(nColumns);
        list.rows.push_back(fields);
    }
}

CString ReplaceMarker(const CString& strText, LPCSTR lpszMarker, const CString& strValue)
{
    if (strText.IsEmpty() || lpszMarker == NULL || lpszMarker[0] == '\0' || strText.Find(lpszMarker) < 0)
        return strText;
    CString strResult = strText;
    // Replace does not search the inserted text again, so a value containing the marker does no
    // harm to the loop.
    strResult.Replace(lpszMarker, strValue);
    return strResult;
}

BOOL WriteTextToFile(const CString& strText, LPCSTR lpszPath)
{
    if (lpszPath == NULL || lpszPath[0] == '\0')
        return FALSE;
    HANDLE hFile = ::CreateFileA(lpszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD dwWritten = 0;
    const DWORD dwLength = (DWORD)strText.GetLength();
    // An empty text counts as success and leaves an empty file.
    const BOOL bOk = dwLength == 0 || (::WriteFile(hFile, (LPCSTR)strText, dwLength, &dwWritten, NULL) &&
                                       dwWritten == dwLength);
    ::CloseHandle(hFile);
    return bOk;
}

CString FindTemplate(const CString& strFile, LPCSTR lpszMarker)
{
    if (lpszMarker == NULL || lpszMarker[0] == '\0')
        return CString();
    const int nStart = strFile.Find(lpszMarker);
    if (nStart < 0)
        return CString();
    const int nFrom = nStart + (int)strlen(lpszMarker);
    const int nEnd = strFile.Find("[END]", nFrom);
    // Without "[END]" the template runs to the end of the file.
    return nEnd < 0 ? strFile.Mid(nFrom) : strFile.Mid(nFrom, nEnd - nFrom);
}

CString EscapeHtmlText(const CString& strText)
{
    CString strResult;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        // Working through the source one character at a time keeps the "&" of an added entity from
        // being escaped again.
        const char c = strText[i];
        switch (c)
        {
        case '&':
            strResult += "&amp;";
            break;
        case '<':
            strResult += "&lt;";
            break;
        case '>':
            strResult += "&gt;";
            break;
        case '"':
            strResult += "&quot;";
            break;
        default:
            strResult += c;
        }
    }
    return strResult;
}

CString PercentEncodeValue(const CString& strValue)
{
    static const char HEX[] = "0123456789ABCDEF";
    CString strResult;
    for (int i = 0; i < strValue.GetLength(); i++)
    {
        // Unsigned, because a byte from 0x80 up could be negative as char and give a wrong table
        // index. 0xB0 gives indexes 11 and 0, thus "%B0".
        const unsigned char c = (unsigned char)strValue[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            strResult += (char)c;
        else
        {
            strResult += '%';
            strResult += HEX[c >> 4];
            strResult += HEX[c & 15];
        }
    }
    return strResult;
}
