// Compile and evaluation errors of the formula engine: a record per error
// (code, text range, detail) appended to the error list. Every thread has a
// list of its own, so that calculation workers compile and evaluate beside
// the UI thread without mixing their errors.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

class CWnd;

// Error codes (texts in GetFormulaErrorText).
enum
{
    FORMULA_ERR_EVALUATION = -1000,
    FORMULA_ERR_DIVIDE_BY_ZERO = -1001,
    FORMULA_ERR_UNKNOWN = -1002,
    FORMULA_ERR_UNDEFINED_VARIABLE = -1003,
    FORMULA_ERR_LOG_ARGUMENT = -1004,
    FORMULA_ERR_COPY_FAILED = -1007,
    FORMULA_ERR_NO_FUNCTION = -1009,
    FORMULA_ERR_UNKNOWN_NAME = -1010,
    FORMULA_ERR_ARGUMENTS = -1012,
    FORMULA_ERR_UNRECOGNISED = -1013,
    FORMULA_ERR_AFTER_PLUS = -1014,
    FORMULA_ERR_AFTER_MINUS = -1015,
    FORMULA_ERR_AFTER_TIMES = -1016,
    FORMULA_ERR_AFTER_DIVIDE = -1017,
    FORMULA_ERR_AFTER_POWER = -1018,
    FORMULA_ERR_CLOSE_PAREN = -1021,
    FORMULA_ERR_CLOSE_BAR = -1023,
    FORMULA_ERR_AFTER_RELATION = -1024,
    FORMULA_ERR_AFTER_COMMA = -1025,
    FORMULA_ERR_AFTER_OR = -1026,
    FORMULA_ERR_AFTER_AND = -1027,
    FORMULA_ERR_AFTER_ASSIGN = -1028,
    FORMULA_ERR_AFTER_OUTPUT = -1029,
    FORMULA_ERR_AFTER_NOT = -1030,
    FORMULA_ERR_NAME_EXISTS = -1031,
    FORMULA_ERR_NAME_UNDEFINED = -1032,
    FORMULA_ERR_COMMENT = -1033,
    FORMULA_ERR_NO_STATEMENT = -1034,
    FORMULA_ERR_NO_DRAWING = -1035,
    FORMULA_ERR_REFERENCE_QUOTE = -1036,
    FORMULA_ERR_REFERENCE = -1037,
    FORMULA_ERR_PERIOD = -1038,
};

// The message that a registered notify window receives for every report
// (lParam: the record), sent synchronously.
const UINT WM_FORMULA_ERROR = WM_USER + 101;

class FormulaCompileError
{
public:
    // Each text is kept only when not empty (copied as a C string, so it
    // ends at the first NUL character).
    FormulaCompileError(int nCode, int nStart, int nEnd, LPCSTR lpszDetail = NULL, LPCSTR lpszDetail2 = NULL);
    ~FormulaCompileError();

    CString GetText() const { return m_pText != NULL ? *m_pText : CString(); }
    CString GetText2() const { return m_pText2 != NULL ? *m_pText2 : CString(); }

    long code;
    long start;   // first character of the range, -1 when none
    long end;     // end of the range, -1 when none

private:
    FormulaCompileError(const FormulaCompileError&) = delete;
    FormulaCompileError& operator=(const FormulaCompileError&) = delete;

    CString* m_pText;
    CString* m_pText2;
};

// The fixed message of a code, or empty for any code outside the table.
CString GetFormulaErrorText(int nCode);
// Appends the record (owned from now on) to this thread's list, after
// sending it to the notify window when one is registered.
void ReportFormulaError(FormulaCompileError* pError);
// Shorthand: a new record of the code with no range and no detail.
void ReportFormulaError(int nCode);
// Destroys this thread's records and its list.
void ClearFormulaErrors();
int GetFormulaErrorCount();
inline bool HasFormulaErrors()
{
    return GetFormulaErrorCount() > 0;
}
// Record i of this thread's list, or null.
FormulaCompileError* GetFormulaError(int i);
// Registers the notify window (null unregisters).
void SetFormulaErrorWindow(CWnd* pWnd);
