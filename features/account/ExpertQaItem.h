// ExpertQaItem: one expert question with its answer, as the question bar
// sends it, the service's answer list carries it and the question-and-answer
// store (Setting\ExportOnline.dat) keeps it. The store holds the items of
// one trading date: section [Setting] Date, and in [Data] one key per
// question ("u1 问: (600000)q") whose value is the answer ("e1 答: a1") or
// "答:未回答".
#pragma once
#include "fw/afx.h"

class ExpertQaItem
{
public:
    ExpertQaItem();

    long lOwnerWindow;   // the bar's window, set before its send thread starts
    long lSequence;      // a list line's number; the bar's send-thread state
    CString strAsker;
    CString strCode;
    CString strQuestion;
    CString strExpert;
    CString strAnswer;   // after ParseLine: the text, a blank and "(h:m)"
    long lDate;          // yyyymmdd

    // Empties the texts; the date becomes the trading date of the Shanghai
    // market table (0 without one). The owner window stays.
    void Clear();
    // No date after 19710100, no asker or no question.
    BOOL IsIncomplete() const;
    CString GetKeyText() const;
    CString GetAnswerText() const;
    // The form of the question POST, its values percent-encoded (GBK).
    CString BuildPostBody() const;
    // Key and answer as lines (HTML: "<br>", texts escaped) when the filter
    // is empty or names the asker (without regard to case); else empty.
    CString GetLineText(LPCSTR lpszFilter, BOOL bHtml) const;
    // One line of the answer list: "seq/asker/question/expert/answer/
    // yyyymmddHHMM[/code]"; fewer than six fields leave the item cleared.
    void ParseLine(const CString& strLine);
    // 0 not stored (or incomplete), 1 stored unanswered, 2 answered.
    int GetStoreState() const;
    // 0 when the question (with today's date) is stored already; else the
    // item is cleared, takes the three texts and 1 is returned.
    int PrepareNew(LPCSTR lpszAsker, LPCSTR lpszCode, LPCSTR lpszQuestion);
    // Writes the item; another date than the store's empties [Data] first.
    void Save() const;
};

// The answer list's text (the bytes as they came) split at "<br>" into its
// non-empty lines.
void SplitAnswerList(const char* pText, int nLength, CStringArray& lines);
// The store file: <Setting>\ExportOnline.dat.
CString GetQaStorePath();
// The text of the whole store, "key\r\nvalue\r\n\r\n" for every question in
// file order (new[], NUL-terminated, the caller deletes[] it), its size with
// the terminator in *pnSize; NULL for an empty store. *plDate, when given,
// receives the store's date (-2 without a file, 0 without a date).
char* LoadQaStoreText(int* pnSize, long* plDate);
// Stores every complete line of the answer list and appends the lines of
// the user (the quote link's login user id) to the information favourites
// 我的专家\最近问答.fav with its content file 我的专家\我的专家\<date>.cnt.
// 1 when the favourites file was made, 0 when it was there or already held
// the entry, -1 with nothing to write or a favourites file that cannot be
// opened, -2 when the content file cannot be. The record (520 bytes) goes
// to pRecord first when it is given.
int WriteExpertFavourites(const CStringArray& lines, void* pRecord);
// The same for the user given.
int WriteExpertFavourites(const CStringArray& lines, void* pRecord, LPCSTR lpszUser);
