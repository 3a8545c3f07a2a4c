// Information pages from template files.
#include "pages/InfoTemplates.h"
#include "fw/File.h"

namespace {

// Builds page text by putting escaped values in place of "@@@Name@@@" markers in template files.
// The enumeration gives the positions of the fields in an entry line, and its last value is the
// number of fields a line must have. BuildInfoItemBlock splits each line, fills one copy of the
// sub-item template for it, joins the copies and sets them into the body template together with
// the group's head. Values are escaped before they go in, so their text cannot form a marker that
// a later replacement would pick up.
enum
{
    FIELD_NAME,
    FIELD_NUMBER,
    FIELD_COLOUR,
    FIELD_VIEW,
    FIELD_RESERVATION,
    FIELD_LINK,
    FIELD_TITLE,
    FIELD_COUNT,
};

// 4,194,304 bytes. A larger file is treated like a missing one, and the limit keeps the casts of
// the length to int and UINT lossless.
const ULONGLONG MAX_TEMPLATE_SIZE = 4 * 1024 * 1024;

CString ReadWholeText(const CString& strPath)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return CString();
    const ULONGLONG nLength = file.GetLength();
    if (nLength == 0 || nLength > MAX_TEMPLATE_SIZE)
        return CString();
    CString strText;
    char* p = strText.GetBuffer((int)nLength);
    const UINT nRead = file.Read(p, (UINT)nLength);
    // Takes the number of bytes really read, so a short read leaves no unfilled buffer in the
    // text.
    strText.ReleaseBuffer((int)nRead);
    // A zero byte ends the text.
    const int nZero = (int)strnlen(strText, (size_t)strText.GetLength());
    if (nZero < strText.GetLength())
        strText = strText.Left(nZero);
    return strText;
}

// The text comes in by value, so the replacement changes a copy and the loaded template can be
// used again for the next entry.
CString Replaced(CString strText, const CString& strToken, const CString& strReplacement)
{
    strText.Replace(strToken, strReplacement);
    return strText;
}

// Splits at every "|": the text after the last one is the last field.
void SplitFields(const CString& strLine, CStringArray& fields)
{
    fields.RemoveAll();
    int nStart = 0;
    for (;;)
    {
        // Empty fields are kept: "a||b" gives "a", "" and "b", and an empty line gives one empty
        // field. Positions therefore stay fixed when a value is left out.
        const int nBar = strLine.Find('|', nStart);
        if (nBar < 0)
        {
            fields.Add(strLine.Mid(nStart));
            return;
        }
        fields.Add(strLine.Mid(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
}

CString OrDefault(const CString& strValue, LPCSTR lpszDefault)
{
    return strValue.IsEmpty() ? CString(lpszDefault) : strValue;
}

} // namespace

CString HexEncodeText(const CString& strText)
{
    static const char kDigits[] = "0123456789ABCDEF";
    CString strHex;
    const int nLength = strText.GetLength();
    char* p = strHex.GetBuffer(nLength * 2);
    for (int i = 0; i < nLength; i++)
    {
        // The cast matters where char is signed: a byte such as 0xB0 would otherwise be negative
        // and index outside the digit table. It gives "B0".
        const BYTE b = (BYTE)strText[i];
        p[2 * i] = kDigits[b >> 4];
        p[2 * i + 1] = kDigits[b & 15];
    }
    strHex.ReleaseBuffer(nLength * 2);
    return strHex;
}

CString LoadTemplateReplaced(const CString& strToken, const CString& strReplacement, const CString& strPath)
{
    // An unreadable file gives an empty text, in which there is nothing to replace, so the result
    // is empty too.
    return Replaced(ReadWholeText(strPath), strToken, strReplacement);
}

CString EscapePageText(const CString& strText)
{
    CString strOut;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        const char c = strText[i];
        // The trailing byte of a GBK character may be '@' (0x40): the
        // pair stays whole.
        if ((BYTE)c >= 0x81 && (BYTE)c <= 0xFE && i + 1 < nLength)
        {
            strOut += c;
            strOut += strText[++i];
            continue;
        }
        // The text is walked once and the output is never read again, so the "&" of an inserted
        // "&lt;" is not escaped a second time.
        switch (c)
        {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '"': strOut += "&quot;"; break;
        case '\'': strOut += "&#39;"; break;
        case '@': strOut += "&#64;"; break;
        default: strOut += c; break;
        }
    }
    return strOut;
}

void InfoTemplates::Load(const CString& strFolder)
{
    // The file names are joined directly to the folder, which must therefore end with a separator.
    // A file that cannot be read leaves its member empty, with no error reported.
    strMain = ReadWholeText(strFolder + "Main.txt");
    strBody = ReadWholeText(strFolder + "Body.txt");
    strItem = ReadWholeText(strFolder + "Item.txt");
    strSubItem = ReadWholeText(strFolder + "SubItem.txt");
}

void BuildInfoItemBlock(CString& strBlock, const CString& strGroup, const CStringArray& lines,
                        const CString& strFolder, int nIndex)
{
    // This form reads the four files on each call. For a page of several groups, load the
    // templates once and use the other overload.
    InfoTemplates templates;
    templates.Load(strFolder);
    BuildInfoItemBlock(strBlock, strGroup, lines, templates, nIndex);
}

void BuildInfoItemBlock(CString& strBlock, const CString& strGroup, const CStringArray& lines,
                        const InfoTemplates& templates, int nIndex)
{
    const CString strGroupText = EscapePageText(strGroup);
    // Only the group name is filled into the head here; a key marker in it waits for the last
    // replacement below.
    const CString strHead = Replaced(templates.strItem, "@@@Item@@@", strGroupText);
    CString strKey;
    strKey.Format("KeyId%d", nIndex);
    CString strEntries;
    CStringArray fields;
    for (INT_PTR i = 0; i < lines.GetSize(); i++)
    {
        SplitFields(lines[i], fields);
        // Lines with more than seven fields are accepted and the surplus is ignored.
        if (fields.GetSize() < FIELD_COUNT)
            continue;
        // An empty colour and the value "0" both stand for black.
        const CString strColour = fields[FIELD_COLOUR].IsEmpty() || fields[FIELD_COLOUR] == "0"
                                      ? CString("#000000")
                                      : fields[FIELD_COLOUR];
        const CString strView = OrDefault(fields[FIELD_VIEW], "1");
        const CString strReservation = OrDefault(fields[FIELD_RESERVATION], "0");
        const CString strLink = OrDefault(fields[FIELD_LINK], "about:blank");
        const CString strTitle = OrDefault(fields[FIELD_TITLE], "1");
        CString s = Replaced(templates.strSubItem, "@@@SubItem@@@", EscapePageText(fields[FIELD_NAME])) + "\r\n";
        s.Replace("@@@Item@@@", strGroupText);
        s.Replace("@@@Key@@@", strKey);
        s.Replace("@@@SubItemID@@@", EscapePageText(fields[FIELD_NUMBER]));
        s.Replace("@@@FontColor@@@", EscapePageText(strColour));
        s.Replace("@@@ShowType@@@", EscapePageText(strView));
        s.Replace("@@@Reservation@@@", EscapePageText(strReservation));
        s.Replace("@@@LinkURL@@@", EscapePageText(strLink));
        s.Replace("@@@ShowTitle@@@", EscapePageText(strTitle));
        // Joined from the unescaped values, with the defaults already applied and without the
        // colour. The hex form holds only digits and letters, so it needs no escaping: "A&b"
        // becomes "412662".
        const CString strConfig = strGroup + "&" + fields[FIELD_NAME] + "&" + fields[FIELD_NUMBER] + "&" + strView +
                                  "&" + strReservation + "&" + strLink + "&" + strTitle;
        s.Replace("@@@HEX_Herf_Config@@@", HexEncodeText(strConfig));
        strEntries += s;
    }
    // The entries go in before the head. Their own "@@@Item@@@" markers already hold the group
    // name, so the next line puts the head only at the markers of the body.
    strBlock = Replaced(templates.strBody, "@@@SubItem@@@", strEntries);
    strBlock.Replace("@@@Item@@@", strHead);
    // Comes last so that it also reaches key markers brought in with the head.
    strBlock.Replace("@@@Key@@@", strKey);
}
