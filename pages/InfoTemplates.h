// The text services of the information pages built from template files in
// the Setting folder (Main.txt, Body.txt, Item.txt, SubItem.txt): markers
// "@@@Name@@@" are replaced, case-sensitively, by the values of one group
// of information services and its entries.
#pragma once
#include <windows.h>
#include "fw/afxcoll.h"
#include "fw/String.h"

// Every byte as two upper-case hexadecimal digits, high nibble first.
CString HexEncodeText(const CString& strText);
// The whole file with every occurrence of the token replaced; empty when
// the file cannot be opened or is empty.
CString LoadTemplateReplaced(const CString& strToken, const CString& strReplacement, const CString& strPath);
// A server's text made safe for the page: & < > " ' and @ (which starts a
// marker) as character references.
CString EscapePageText(const CString& strText);

// The four templates of a folder, read once for a whole page.
struct InfoTemplates
{
    CString strMain;
    CString strBody;
    CString strItem;
    CString strSubItem;
    void Load(const CString& strFolder);
};

// The block of one group: Item.txt for the head, SubItem.txt for each entry
// line of seven "|"-separated fields (name | service number | colour | view
// type | reservation | link | title flag; shorter lines are skipped) with
// their defaults, Body.txt around them; the group key is "KeyId" + nIndex.
// Names, links and the other texts are escaped for the page; the hidden
// configuration text is hex-encoded as it stands.
void BuildInfoItemBlock(CString& strBlock, const CString& strGroup, const CStringArray& lines,
                        const CString& strFolder, int nIndex);
void BuildInfoItemBlock(CString& strBlock, const CString& strGroup, const CStringArray& lines,
                        const InfoTemplates& templates, int nIndex);
