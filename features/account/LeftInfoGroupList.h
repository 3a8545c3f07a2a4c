// LeftInfoGroupList: the groups of the information-column page and the
// builder that writes the page from the template files (leftinfo_*.ini,
// each seeded with its default text when missing). Nothing in the program
// fills or shows such a page yet. Group names, item texts and values are
// HTML-escaped in the page.
#pragma once
#include "fw/afxtempl.h"
#include "features/account/LeftInfoGroup.h"

class LeftInfoGroupList : public CArray<LeftInfoGroup, const LeftInfoGroup&>
{
public:
    // The index of the group of that name from nStart; -1 for an empty
    // name, a start outside the list or no match.
    int FindGroup(const CString& strName, int nStart = 0) const;
    // The item of that text in the group of that name, or null.
    const LeftInfoItem* FindItem(const CString& strGroup, const CString& strText) const;
    // Adds the item to the group of that name (a new group is appended).
    void AddItem(const CString& strGroup, const CString& strText, const CString& strValue);
    // Appends a new group, or adds its items to the group of its name.
    void MergeGroup(const LeftInfoGroup& group);
    void MergeList(const LeftInfoGroupList& list);
    void Assign(const LeftInfoGroupList& list);
    // Assigns only a list that is not empty: 0 for an empty one, else 1.
    int AssignIfNotEmpty(const LeftInfoGroupList& list);

    // The folder of the templates; empty (the default) means Setting\.
    void SetTemplateFolder(LPCSTR lpszFolder) { m_strTemplates = lpszFolder; }

    // Writes the page (file name default "LeftInfo.htm", folder default
    // Setting\): 1 when written, 0 when the file could not be opened.
    int BuildLeftInfoPage(CString strFileName, CString strFolder) const;
    // One group's table lines; their count.
    int BuildGroupTable(const LeftInfoGroup& group, CStringArray& arrLines) const;
    // The group's two item columns (odd items left, even items right); the
    // output's line count, 0 for a group without name or items.
    int BuildItemColumns(const LeftInfoGroup& group, CStringArray& arrLines, int bClear) const;
    // The table of a group around its item lines; its line count, 0
    // without item lines.
    int BuildTableLines(const CString& strGroup, const CStringArray& arrItemLines, CStringArray& arrLines) const;
    CString MakeItemHtml(const CString& strGroup, const CString& strText, const CString& strValue) const;
    CString MakeEntryHtml(const CString& strGroup) const;

private:
    CString TemplatePath(LPCSTR lpszFile) const;

    CString m_strTemplates;
};
