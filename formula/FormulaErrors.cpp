/*
 * Keeps compile and evaluation errors in a thread-local list that the first report creates and
 * ClearFormulaErrors destroys with its records. The notify window is one handle for the whole
 * process, so reports from worker threads go to it too. A report is first sent to that window and
 * then appended, after which GetFormulaError lends the record out until the list is cleared.
 */
#include "formula/FormulaErrors.h"
#include "fw/Wnd.h"

namespace {

thread_local CPtrArray* t_pErrors = NULL;
HWND g_hNotifyWnd = NULL;

struct ErrorText
{
    int nCode;
    const char* pszText;
};

const ErrorText s_errorTexts[] = {
    {-1001, "被 0 除"},
    {-1002, "未知错误"},
    {-1003, "变量未定义"},
    {-1004, "log 参数错"},
    {-1005, "变量已经存在"},
    {-1006, "函数已经存在"},
    {-1007, "操作单元复制失败"},
    {-1008, "无效变量"},
    {-1009, "函数不存在"},
    {-1010, "变量不存在"},
    {-1011, "操作符错误"},
    {-1012, "函数参数错误"},
    {-1013, "不能识别的字符"},
    {-1014, "+加号右边错误"},
    {-1015, "-减号右边错误"},
    {-1016, "+乘号右边错误"},
    {-1017, "-除号右边错误"},
    {-1018, "^乘方右边错误"},
    {-1019, "(左括号错误"},
    {-1021, ")右括号错误"},
    {-1022, "| |绝对值左边错误"},
    {-1023, "| |绝对值右边错误"},
    {-1024, "逻辑操作符右边错误(< > = == >= <= <> !=)"},
    {-1025, "逗号右边错误"},
    {-1026, "or || 逻辑或右边错误"},
    {-1027, "and && 逻辑并且右边错误"},
    {-1028, ":=赋值表达式右边错误"},
    {-1029, ":绘图操作符右边错误"},
    {-1030, "!取反右边错误"},
    {-1031, "标识符已经存在"},
    {-1032, "标识符未定义"},
    {-1033, "注释错误/**/ //"},
    {-1034, "至少需要一个表达式"},
    {-1035, "至少需要一个绘图表达式"},
    {-1036, "缺少引用符号"},
    {-1037, "缺少引用参数"},
    {-1038, "不能识别的周期"},
};

CString* NewTextOrNull(LPCSTR lpszText)
{
    // Null and an empty string both become null, which the getters turn back into an empty string.
    return lpszText != NULL && *lpszText != '\0' ? new CString(lpszText) : NULL;
}

} // namespace

FormulaCompileError::FormulaCompileError(int nCode, int nStart, int nEnd, LPCSTR lpszDetail, LPCSTR lpszDetail2)
    : code(nCode), start(nStart), end(nEnd), m_pText(NewTextOrNull(lpszDetail)), m_pText2(NewTextOrNull(lpszDetail2))
{
}

FormulaCompileError::~FormulaCompileError()
{
    delete m_pText;
    delete m_pText2;
}

CString GetFormulaErrorText(int nCode)
{
    // A code without an entry, such as -1000 or -1020, runs through the whole table and gives an
    // empty text.
    for (const ErrorText& entry : s_errorTexts)
    {
        if (entry.nCode == nCode)
            return CString(entry.pszText);
    }
    return CString();
}

void ReportFormulaError(FormulaCompileError* pError)
{
    if (t_pErrors == NULL)
        t_pErrors = new CPtrArray;
    HWND hWnd = g_hNotifyWnd;
    // SendMessage returns after the window has handled the message, so the record is not yet in
    // the list while the handler runs.
    if (hWnd != NULL && ::IsWindow(hWnd))
        ::SendMessage(hWnd, WM_FORMULA_ERROR, 0, (LPARAM)pError);
    t_pErrors->Add(pError);
}

void ReportFormulaError(int nCode)
{
    ReportFormulaError(new FormulaCompileError(nCode, -1, -1));
}

void ClearFormulaErrors()
{
    CPtrArray* pList = t_pErrors;
    if (pList == NULL)
        return;
    for (INT_PTR i = pList->GetSize() - 1; i >= 0; i--)
        delete (FormulaCompileError*)pList->GetAt(i);
    delete pList;
    // With the pointer null the next report makes a new list, and the count is 0 until then.
    t_pErrors = NULL;
}

int GetFormulaErrorCount()
{
    return t_pErrors != NULL ? (int)t_pErrors->GetSize() : 0;
}

FormulaCompileError* GetFormulaError(int i)
{
    if (t_pErrors == NULL || i < 0 || i >= t_pErrors->GetSize())
        return NULL;
    return (FormulaCompileError*)t_pErrors->GetAt(i);
}

void SetFormulaErrorWindow(CWnd* pWnd)
{
    g_hNotifyWnd = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
}
