// The texts of the research-report search: the service's comma-separated
// list of titles, the named HTML templates and their markers, and the
// escaping of what goes from the list into a page.
#pragma once
#include "fw/afxwin.h"
#include <vector>

// The list text: a header line of column keys (trimmed) and rows of as
// many fields. A field may be quoted ("a,b"; "" inside stands for one
// quote; a quote that does not close takes the rest of the text); a row
// with fewer fields than the header goes on with the next line; empty
// lines between rows are skipped. Missing fields of the last row are
// empty, fields beyond the header's are dropped.
struct ReportList
{
    std::vector<CString> header;
    std::vector<std::vector<CString>> rows;
};
void ParseReportList(const CString& strText, ReportList& list);

// Every occurrence of the marker replaced by the value; the text unchanged
// when text or marker is empty or the marker is absent.
CString ReplaceMarker(const CString& strText, LPCSTR lpszMarker, const CString& strValue);
// Creates or empties the file and writes the text: FALSE when it cannot
// be opened or written.
BOOL WriteTextToFile(const CString& strText, LPCSTR lpszPath);
// The template after the marker up to the next "[END]" in the text of a
// template file; empty when the marker is missing.
CString FindTemplate(const CString& strFile, LPCSTR lpszMarker);
// The text as HTML shows it literally (&, <, >, " as entities).
CString EscapeHtmlText(const CString& strText);
// The value as it may stand in a link: every byte but letters, digits and
// - _ . ~ as %XX.
CString PercentEncodeValue(const CString& strValue);
