/*
 * Keeps groups of named items and writes them out as an HTML page. BuildLeftInfoPage asks
 * BuildGroupTable for each group's lines; that calls BuildItemColumns for the item rows and
 * BuildTableLines for the table around them, and the result replaces a marker in the page body.
 * Each layer takes its template from a file found by TemplatePath and falls back on a built-in
 * text when no lines were read. The Replace markers must therefore appear in custom template files
 * exactly as the code spells them, or that part is left out of the page.
 */
#include "features/account/LeftInfoGroupList.h"
#include "base/SharedTables.h"
#include "base/SysPath.h"
#include "features/account/TemplateFiles.h"
#include "market/UserServiceCodec.h"

namespace {

const char ITEM_FILE[] = "leftinfo_table_Item.ini";
const char ENTRY_FILE[] = "leftinfo_table_Entry.ini";
const char LEFT_FILE[] = "leftinfo_table_Item_left.ini";
const char RIGHT_FILE[] = "leftinfo_table_Item_right.ini";
const char TABLE_FILE[] = "leftinfo_table.ini";
const char BODY_FILE[] = "leftinfo_body.ini";

// The default texts are the program's shared templates.
const char* const ITEM_DEFAULT = LeftInfoItemRowTemplate;
const char* const ENTRY_DEFAULT = LeftInfoEntryCellTemplate;
const char* const COLUMN_DEFAULT = LeftInfoItemColumnTemplate;
const char* const TABLE_DEFAULT = LeftInfoBodyTableTemplate;
const char* const BODY_DEFAULT = LeftInfoPageTemplate;

// Marks the line in the left and right column templates that gives way to the item rows.
const char ITEM_LIST[] = "RAZURAD_Replace_Item_List";
const CString EIGHT_BLANKS("        ");

// Page text of a name, text or value: the characters of HTML markup
// escaped (none of them is ever a GBK trail byte).
CString HtmlEscape(const CString& strText)
{
    CString strOut;
    LPCSTR p = strText;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        // One pass over the input, so the '&' of an escape just written is not escaped again:
        // "a<b&c" becomes "a&lt;b&amp;c".
        switch (p[i])
        {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '"': strOut += "&quot;"; break;
        case '\'': strOut += "&#39;"; break;
        default: strOut.AppendChar(p[i]); break;
        }
    }
    return strOut;
}

CString Joined(const CStringArray& arrLines, LPCSTR lpszAfter)
{
    CString strText;
    // lpszAfter follows the last line too, not only the gaps between lines.
    for (INT_PTR i = 0; i < arrLines.GetSize(); i++)
        strText += arrLines[i] + lpszAfter;
    return strText;
}

// The template's lines, or the default split at CR LF when none were read.
void LoadOrDefault(CStringArray& arrLines, const CString& strPath, LPCSTR lpszDefault)
{
    if (!LoadTemplateLines(arrLines, strPath, lpszDefault))
    {
        arrLines.RemoveAll();
        SplitToArray(lpszDefault, arrLines, "\r\n");
    }
}

} // namespace

int LeftInfoGroupList::FindGroup(const CString& strName, int nStart) const
{
    if (strName.IsEmpty() || nStart < 0 || nStart >= GetSize())
        return -1;
    for (int i = nStart; i < (int)GetSize(); i++)
    {
        if (GetAt(i).name.CompareNoCase(strName) == 0)
            return i;
    }
    return -1;
}

const LeftInfoItem* LeftInfoGroupList::FindItem(const CString& strGroup, const CString& strText) const
{
    const int nGroup = FindGroup(strGroup);
    const int nItem = nGroup >= 0 ? GetAt(nGroup).FindItem(strText) : -1;
    // The pointer leads into the list's own storage, so adding to or clearing the list can leave
    // it dangling. Use it before the next change.
    return nItem >= 0 ? &GetAt(nGroup).items[nItem] : NULL;
}

void LeftInfoGroupList::AddItem(const CString& strGroup, const CString& strText, const CString& strValue)
{
    // An empty group name is not found by FindGroup, so each call with one appends a further
    // group.
    const int nGroup = FindGroup(strGroup);
    if (nGroup >= 0)
    {
        ElementAt(nGroup).AddItem(strText, strValue);
        return;
    }
    LeftInfoGroup group;
    group.name = strGroup;
    group.AddItem(strText, strValue);
    Add(group);
}

// A group new to the list is added whole. For a known group only items with new texts come in, and
// on a clash the value already in the list stays.
void LeftInfoGroupList::MergeGroup(const LeftInfoGroup& group)
{
    const int nGroup = FindGroup(group.name);
    if (nGroup < 0)
    {
        Add(group);
        return;
    }
    for (INT_PTR i = 0; i < group.items.GetSize(); i++)
        ElementAt(nGroup).AddItem(group.items[i].text, group.items[i].value);
}

void LeftInfoGroupList::MergeList(const LeftInfoGroupList& list)
{
    for (INT_PTR i = 0; i < list.GetSize(); i++)
        MergeGroup(list[i]);
}

void LeftInfoGroupList::Assign(const LeftInfoGroupList& list)
{
    if (&list != this)
        Copy(list);
}

// An empty list is refused, so the groups held so far survive it.
int LeftInfoGroupList::AssignIfNotEmpty(const LeftInfoGroupList& list)
{
    if (list.GetSize() == 0)
        return 0;
    Assign(list);
    return 1;
}

CString LeftInfoGroupList::TemplatePath(LPCSTR lpszFile) const
{
    // A folder in m_strTemplates takes the place of the settings folder. If both are empty the
    // bare file name is returned, which the system resolves against the current directory.
    CString strFolder = m_strTemplates.IsEmpty() ? GetSysPath(SYSPATH_SETTING) : m_strTemplates;
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += '\\';
    return strFolder + lpszFile;
}

CString LeftInfoGroupList::MakeItemHtml(const CString& strGroup, const CString& strText, const CString& strValue) const
{
    CStringArray lines;
    CString strHtml = LoadTemplateLines(lines, TemplatePath(ITEM_FILE), ITEM_DEFAULT) ? Joined(lines, "")
                                                                                     : CString(ITEM_DEFAULT);
    // The longer marker has to go first, because RAZURAD_Replace_Item is its beginning; the other
    // order would leave the item text followed by "_Href". Group "A" with value "5" gives the link
    // "&A&5".
    strHtml.Replace("RAZURAD_Replace_Item_Href", "&" + HtmlEscape(strGroup) + "&" + HtmlEscape(strValue));
    strHtml.Replace("RAZURAD_Replace_Item", HtmlEscape(strText));
    return strHtml;
}

CString LeftInfoGroupList::MakeEntryHtml(const CString& strGroup) const
{
    CStringArray lines;
    CString strHtml = LoadTemplateLines(lines, TemplatePath(ENTRY_FILE), ENTRY_DEFAULT) ? Joined(lines, "")
                                                                                       : CString(ENTRY_DEFAULT);
    strHtml.Replace("RAZURAD_Replace_Entry", HtmlEscape(strGroup));
    return strHtml;
}

// Deals the items out over two column templates and appends the left lines, then the right ones.
// The result is the size of arrLines, so it includes earlier lines unless bClear is 1.
int LeftInfoGroupList::BuildItemColumns(const LeftInfoGroup& group, CStringArray& arrLines, int bClear) const
{
    if (bClear == 1)
        arrLines.RemoveAll();
    if (group.name.IsEmpty() || group.items.GetSize() == 0)
        return 0;
    CStringArray left, right;
    LoadOrDefault(left, TemplatePath(LEFT_FILE), COLUMN_DEFAULT);
    LoadOrDefault(right, TemplatePath(RIGHT_FILE), COLUMN_DEFAULT);
    int nLeft = FindStringNoCase(left, ITEM_LIST, 0);
    int nRight = FindStringNoCase(right, ITEM_LIST, 0);
    // Rows are placed only when both templates have the marker line; otherwise both go out as
    // loaded.
    if (nLeft >= 0 && nRight >= 0)
    {
        // With the marker line removed, its index is where the first row goes.
        left.RemoveAt(nLeft);
        right.RemoveAt(nRight);
        for (INT_PTR i = 0; i < group.items.GetSize(); i++)
        {
            const LeftInfoItem& item = group.items[i];
            const CString strLine = EIGHT_BLANKS + "<tr>" + MakeItemHtml(group.name, item.text, item.value) + "</tr>";
            // Items 0, 2 and 4 go left, 1 and 3 go right. Moving the index on after each insert
            // keeps them in list order.
            if (i % 2 == 0)
                left.InsertAt(nLeft++, strLine);
            else
                right.InsertAt(nRight++, strLine);
        }
    }
    arrLines.Append(left);
    arrLines.Append(right);
    return (int)arrLines.GetSize();
}

int LeftInfoGroupList::BuildTableLines(const CString& strGroup, const CStringArray& arrItemLines,
                                       CStringArray& arrLines) const
{
    // Without item lines arrLines is left untouched, so the caller must have emptied it.
    if (arrItemLines.GetSize() == 0)
        return 0;
    arrLines.RemoveAll();
    LoadOrDefault(arrLines, TemplatePath(TABLE_FILE), TABLE_DEFAULT);
    const int nEntry = FindStringNoCase(arrLines, "RAZURAD_Replace_Table_Entry", 0);
    if (nEntry >= 0)
        arrLines[nEntry] = EIGHT_BLANKS + MakeEntryHtml(strGroup);
    // Searched after the entry line is filled in; that step swaps one line for one line and shifts
    // nothing.
    const int nItems = FindStringNoCase(arrLines, "RAZURAD_Replace_Table_Item", 0);
    if (nItems >= 0)
    {
        arrLines.RemoveAt(nItems);
        // The item lines take the place of the whole marker line, and nItems + i keeps their
        // order.
        for (INT_PTR i = 0; i < arrItemLines.GetSize(); i++)
            arrLines.InsertAt(nItems + i, EIGHT_BLANKS + arrItemLines[i]);
    }
    return (int)arrLines.GetSize();
}

int LeftInfoGroupList::BuildGroupTable(const LeftInfoGroup& group, CStringArray& arrLines) const
{
    CStringArray columns;
    BuildItemColumns(group, columns, 1);
    // Needed because BuildTableLines returns early for a group without a name or items; such a
    // group then adds nothing to the page.
    arrLines.RemoveAll();
    return BuildTableLines(group.name, columns, arrLines);
}

// Both parameters are taken by value so that the defaults can be filled in without touching the
// caller's strings.
int LeftInfoGroupList::BuildLeftInfoPage(CString strFileName, CString strFolder) const
{
    if (strFileName.IsEmpty())
        strFileName = "LeftInfo.htm";
    if (strFolder.IsEmpty())
        strFolder = GetSysPath(SYSPATH_SETTING);
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != '\\')
        strFolder += '\\';
    CStringArray collected;
    for (INT_PTR i = 0; i < GetSize(); i++)
    {
        CStringArray work;
        BuildGroupTable(GetAt(i), work);
        // The blanks only indent the HTML source under the body template.
        for (INT_PTR j = 0; j < work.GetSize(); j++)
            collected.Add("            " + work[j]);
    }
    const CString strTable = Joined(collected, "\r\n");
    CStringArray bodyLines;
    CString strBody = LoadTemplateLines(bodyLines, TemplatePath(BODY_FILE), BODY_DEFAULT) ? Joined(bodyLines, "\r\n")
                                                                                         : CString(BODY_DEFAULT);
    // The tables of all groups are joined first and go in at the marker as one text.
    strBody.Replace("RAZURAD_Replace_Body_Table", strTable);
    // An existing page of that name is replaced. Share mode 0 makes the open fail while another
    // program holds the file, and the result is then 0.
    HANDLE hFile = ::CreateFileA(strFolder + strFileName, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 0;
    // The length is in bytes and leaves out the terminator, so the file holds just the page text.
    DWORD dwWritten = 0;
    ::WriteFile(hFile, (LPCSTR)strBody, (DWORD)strBody.GetLength(), &dwWritten, NULL);
    ::CloseHandle(hFile);
    return 1;
}
