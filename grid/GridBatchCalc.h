// CGridBatchCalc: evaluates one named formula over a list of securities and
// hands each drawn output line's values to its hooks, which a report grid
// turns into calculation columns (ids from 11324) and rows. It can run in a
// worker thread stopped through a cancel event and reports progress to an
// owner window with "PIM_DOWNLOADDATA_MSG" (wParam 2); a report grid's
// calculator has neither and runs on the UI thread inside the call that
// starts it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaLineInfo.h"
#include <map>

class CExpression;
class CExpValue;
class CKqDataSource;
class StockEntry;

// Flags of Calculate and OnCalcResult.
enum : DWORD
{
    BATCH_SINGLE = 0x01,   // one run: begin and end in one call, a stock record to load
    BATCH_FIRST = 0x02,    // the first security of a batch
    BATCH_LAST = 0x04,     // the last security of a batch
    BATCH_STOCKS = 0x10,   // a batch over securities: one row per security with code and name
};

enum
{
    BATCH_FIRST_COLUMN_ID = 11324,   // the calculation columns of the 自定义 group
    BATCH_LAST_COLUMN_ID = 11523,
    BATCH_DRAW_FLAG = 0x200000,      // an output line that becomes a column
    BATCH_WORKER_STOPPED = 3,
    BATCH_WORKER_RUNNING = 4,
    BATCH_PROGRESS_KIND = 2,
    BATCH_BEGIN = -1,   // index of OnCalcResult without an item
    BATCH_END = -2,
};

// A flag of the formula information (FormulaLineInfo::flags): the formula
// is prepared again at the start of every run.
const WORD BATCH_INFO_PREPARE_EACH_RUN = 0x1000;

#pragma pack(push, 1)
// The record handed to the formula for one security.
struct BatchCalcRecord
{
    long lHead;
    StockKey key;
    long lReserved;
    char szCode[32];   // the code text of a batch over codes; not terminated when full
};

// The record of a progress message (lParam of "PIM_DOWNLOADDATA_MSG",
// wParam 2).
struct ProgressMsgInfo
{
    long lState;     // 0 start, 5 step, 2 end
    long lTotal;     // -1 in the start message
    long lCurrent;
    char szText[256];
    short nKind;     // BATCH_PROGRESS_KIND
};
#pragma pack(pop)
static_assert(sizeof(BatchCalcRecord) == 48, "the calc record");

// One output line of the formula as the calculator keeps it between runs:
// the line's values for the current security, its style and the column
// that shows it.
struct BatchCalcItem
{
    FormulaLine line;
    WORD wColumnId = 0;
    long lFourthStyle = -1;
    CString strText;
};

class CGridBatchCalc
{
public:
    CGridBatchCalc();
    // Stops the worker; frees the data source and the items.
    virtual ~CGridBatchCalc();

    // With a worker thread: clears the running flag, signals the cancel
    // event, state BATCH_WORKER_STOPPED, waits for the thread without time
    // limit (delivering the messages it sends to this thread's windows),
    // closes it and frees the event; 1. 0 without a thread.
    virtual BOOL StopWorker();
    // Hooks; nothing in the base. pItems: the items (BatchCalcItem*), or
    // null when the calculation columns are to go.
    virtual void OnCalcColumns(CPtrArray* pItems);
    // Without an item: nIndex BATCH_BEGIN before the first security (flags
    // with BATCH_SINGLE or BATCH_FIRST), BATCH_END after the last (flags with
    // BATCH_SINGLE or BATCH_LAST); both carry the security's flags, so that
    // for a batch of one the index tells them apart. With an item: nIndex
    // counts the drawn items; *pRow is the first row of the current
    // security, 0 until its first value is written.
    virtual void OnCalcResult(int nIndex, BatchCalcItem* pItem, const BatchCalcRecord* pRecord, int* pRow,
                              DWORD dwFlags);
    // One security: with BATCH_SINGLE and a stock its bars are loaded first
    // (else the bars of the record's key); every output line is evaluated
    // into its item and each drawn item goes to OnCalcResult. In a batch
    // over securities an item holds the value of the last bar; a single run
    // keeps every bar's value. 1 when the formula was evaluated.
    virtual int Calculate(StockEntry* pStock, BatchCalcRecord* pRecord, DWORD dwFlags);
    // The securities in order, each once through Calculate; the number of
    // securities calculated. Stops at the current security when the
    // running flag reads 0 or the cancel event is signalled; the end
    // message still goes out.
    virtual int CalcOverStocks(const CPtrArray& stocks, const BatchCalcRecord* pRecord);
    // The same over code texts (empty ones skipped).
    virtual int CalcOverCodes(const CStringArray& codes, const BatchCalcRecord* pRecord);

    // Looks the formula up and makes one item per output line. 1 when found
    // and compiled; 0 for kinds other than 1, 2, 4 and 8, an empty name, a
    // missing formula or one that does not compile (then no items).
    int PrepareFormula(LPCSTR lpszName, int nKind);
    int PrepareFromExpression(CExpression* pFormula);
    // The parameter values, each "%.3f" without trailing zeros, joined by
    // ","; empty without parameters.
    static CString FormatParamValues(const CExpression* pFormula);
    // Whether the cancel event is signalled within 20 ms; false without one.
    bool IsCancelled() const;
    BatchCalcItem* GetItem(int nIndex) const;
    int GetItemCount() const { return (int)m_items.GetSize(); }
    // Deletes the items from the end down to nCount.
    void TrimItems(int nCount);

    // Runs CalcOverStocks over a copy of the stocks in a worker thread with
    // a cancel event; FALSE when one runs already or it cannot start.
    BOOL StartWorker(const CPtrArray& stocks);
    HANDLE GetWorkerThread() const { return m_hThread; }
    int GetState() const { return m_nState; }
    void SetOwner(HWND hOwner) { m_hOwner = hOwner; }
    const FormulaLineInfo& GetFormulaInfo() const { return m_info; }
    int GetFormulaKind() const { return m_nKind; }
    CKqDataSource* GetDataSource() const { return m_pSource; }
    // Widths in characters of the calculation columns by column index,
    // emptied at the start of each run.
    std::map<int, int>& ColumnWidths() { return m_widths; }

protected:
    // The bars of the security into the data source: the local day bars.
    // False when it has none.
    virtual bool LoadSecurity(const StockKey& key);
    // The formula of the name and kind in the formula table, or null.
    CExpValue* FindFormula() const;
    // Sends a progress message to the owner window; its answer.
    LRESULT SendProgress(long lState, long lTotal, long lCurrent);

    HANDLE m_hCancel;
    HANDLE m_hThread;
    int m_nState;
    volatile LONG* m_pRunning;
    HWND m_hOwner;
    CKqDataSource* m_pSource;
    FormulaLineInfo m_info;
    int m_nKind;
    CPtrArray m_items;   // BatchCalcItem*, owned
    std::map<int, int> m_widths;

private:
    static DWORD WINAPI WorkerMain(LPVOID pParam);
    int CalcOverKeys(const CArray<BatchCalcRecord>& records, int nStepLines);
    CPtrArray m_workerStocks;
    CGridBatchCalc(const CGridBatchCalc&) = delete;
    CGridBatchCalc& operator=(const CGridBatchCalc&) = delete;
};
