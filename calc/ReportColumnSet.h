// ReportColumnSet: the column values of one security or block in a report
// run: the column headers in order, a value cell and a text per column id.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"

struct ReportColumnHeader
{
    long id;
    CString title;
};

// One column definition a report supplies: its id (-1 until numbered), its
// title, the user data of its compute callback (a parameter list) and the
// callback, which gets an output value, the library's data-source context,
// the user data, a parameter block and a result code (1 on entry) and
// returns the value.
typedef double* (*ReportColumnCompute)(double* pOut, void* pContext, void* pUserData, void* pParams, long* pnCode);

struct ReportColumnDef
{
    long id;
    CString title;
    void* userData;
    ReportColumnCompute compute;

    ReportColumnDef() : id(-1), userData(NULL), compute(NULL) {}
};

class SelectConditionItem;

// What a request's list field points to: the report's column definitions
// and, for the technical sort, its indicator conditions.
struct ReportColumnList
{
    CArray<ReportColumnDef*, ReportColumnDef*>* columns;
    CArray<SelectConditionItem*, SelectConditionItem*>* indicators;

    ReportColumnList() : columns(NULL), indicators(NULL) {}
};

class ReportColumnSet
{
public:
    ReportColumnSet();
    ~ReportColumnSet();

    // Appends a header and returns the id.
    long AddColumn(long nId, LPCSTR lpszTitle);
    // Stores the value under the id (the invalid marker for null).
    void SetValue(long nId, const double* pValue);
    void SetText(long nId, LPCSTR lpszText);
    // The value, or the invalid marker when the id has none.
    double GetValue(long nId) const;
    // The text, or an empty one.
    CString GetText(long nId) const;
    // Every value becomes the invalid marker, every text empty.
    void Reset();

    int GetColumnCount() const { return (int)m_headers.GetSize(); }
    const ReportColumnHeader& GetColumn(int i) const { return m_headers[i]; }

private:
    ReportColumnSet(const ReportColumnSet&) = delete;
    ReportColumnSet& operator=(const ReportColumnSet&) = delete;

    long m_nReserved;
    CArray<ReportColumnHeader, const ReportColumnHeader&> m_headers;
    CMap<long, long, double*, double*> m_values;
    CMap<long, long, CString*, CString*> m_texts;
};
