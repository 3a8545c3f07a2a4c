// CKqDataSource: the object through which formulas read market data. Its
// owner (a chart pane, a report calculation, a screening run) loads one
// security's bars of one period into it; it converts them once into value
// arrays per data id and lends those arrays to the built-in functions. On
// demand it fetches the security's finance record and quote values from
// the main window ("Compile Data", codes 0x10002 to 0x10008), aligns a
// market index with the security for the index functions, and holds the
// security's ex-rights events, user data blocks and the drawing context of
// the figure that evaluates on it.
//
// The data source takes no locks. Its requests to the main window are sent
// synchronously: a worker thread that evaluates formulas waits for the UI
// thread to answer each of them.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/KqDataSource.h"
#include "base/KLineRecord.h"
#include "base/StockKey.h"
#include "formula/FormulaCell.h"
#include "formula/FinanceRecord.h"
#include "formula/HistFinanceBuffer.h"

struct FormulaOperand;

// Data ids of the value arrays.
enum
{
    DATA_ID_OPEN = 1,
    DATA_ID_HIGH = 2,
    DATA_ID_LOW = 3,
    DATA_ID_CLOSE = 4,
    DATA_ID_VOLUME = 5,
    DATA_ID_AMOUNT = 6,
    DATA_ID_DATE = 7,
    DATA_ID_EIGHTH = 8,   // open interest or net value, by market
    DATA_ID_COUNT = 8,
};

// Data-source flags.
enum : DWORD
{
    DATA_SOURCE_DAY_DATES = 0x1,         // bar dates are days (yyyymmdd)
    DATA_SOURCE_MINUTE_DATES = 0x2,      // bar dates carry minutes
    DATA_SOURCE_KLINE_OWN = 0x10000,     // the K-line page's own use
    DATA_SOURCE_ADJUST_FORWARD = 0x20000,
    DATA_SOURCE_ADJUST_BACKWARD = 0x40000,
    DATA_SOURCE_KEEP_QUOTE_INFO = 0x80000,
    DATA_SOURCE_FETCH_FINANCE = 0x100000,
    DATA_SOURCE_DEFAULT_FLAGS = 0x120000,   // dynamic creation
};

// "Compile Data" codes of the data source's requests.
enum : WPARAM
{
    COMPILE_DATA_STOCK_BY_CODE = 0x10001,   // lParam the code text: a StockEntry*, or 0
    COMPILE_DATA_PRICE_UNIT = 0x10002,      // lParam StockKey*: the price divisor (0 counts as 1)
    COMPILE_DATA_PRICE_DECIMALS = 0x10003,  // lParam StockKey*: decimals shown
    COMPILE_DATA_BARS = 0x10004,            // lParam DataRequestRecord*: a BarRecordBlock*, or 0
    COMPILE_DATA_FINANCE = 0x10005,         // lParam StockKey*: a FinanceRecord*, or 0
    COMPILE_DATA_EXRIGHTS = 0x10006,        // lParam StockKey*: a CPtrArray* of events, or 0
    COMPILE_DATA_QUOTE = 0x10007,           // lParam six code characters: a quote record, or 0
    COMPILE_DATA_STOCK = 0x10008,           // lParam StockKey*: a StockEntry*, or 0
    COMPILE_DATA_BLOCK_MEMBERS = 0x10009,   // lParam CPtrArray* of BlockMemberQuote*: facts resolved, 1
};

#pragma pack(push, 1)
// The description of the data to load, as the creator of a source gives it.
struct DataRequestRecord
{
    WORD wRequestType;    // 0x0412 for the market-index source of the index functions
    BYTE fields[14];      // zero unless the creator sets them
    WORD wPeriodType;     // chart period type of the bars read from the local files
    WORD wValue18;
    StockKey key;

    WORD TestMarketType(WORD wMask) const { return (WORD)(key.wMarketType & wMask); }
};

// One ex-rights event as the data source reads it (the event records of
// the ex-rights table begin with these fields).
struct ExRightsEvent
{
    BYTE bKind;       // 1: an adjusting event
    long lDate;       // yyyymmdd
    float fDivisor;
    float fOffset;

    // v = (v + offset) / divisor, or v + offset when the divisor is 0.
    void AdjustPrice(double* pValue) const;
    // With divisor 0: a = trunc(b * offset + a); otherwise
    // a = trunc(b * ((b * offset + a) / divisor)).
    void AdjustPair(int* pA, const int* pB) const;
};

// The answer to COMPILE_DATA_BARS: the bars in ascending date order.
struct BarRecordBlock
{
    KLineRecord* pRecords;
    long nCount;
};
#pragma pack(pop)
static_assert(sizeof(DataRequestRecord) == 28, "the request record");
static_assert(sizeof(ExRightsEvent) == 13, "the event fields");

// The value array of one data id: cells from MemAllocHook kind 4.
struct DataArray
{
    FormulaCell* cells;
    long count;

    DataArray() : cells(NULL), count(0) {}
    ~DataArray() { Free(); }
    void Free();
    // n <= 0 frees the array. n equal to nPrevious with an array: the
    // cells from n on back to no value, the first n left for the caller,
    // which writes every one of them (LoadData). Otherwise a new array of
    // n no-value cells;
    // with bKeep the old values are copied into its front when the old
    // array is shorter than n.
    void Resize(int n, int nPrevious, bool bKeep);

private:
    DataArray(const DataArray&) = delete;
    DataArray& operator=(const DataArray&) = delete;
};

// A user data block kept by id.
struct UserDataBlock
{
    void* data;
    long size;
};

class CKqDataSource : public CObject
{
    DECLARE_DYNCREATE(CKqDataSource)
public:
    // No request record, flags DATA_SOURCE_DEFAULT_FLAGS.
    CKqDataSource();
    // A copy of the request record (zero for null); flags added.
    CKqDataSource(const DataRequestRecord* pRequest, DWORD dwFlags);
    virtual ~CKqDataSource();

    virtual void Serialize(CArchive& ar);   // nothing
    // Frees every value array.
    virtual void RemoveAllArrays();

    // --- identity ---------------------------------------------------------
    DWORD GetFlags() const { return m_dwDataFlags; }
    void AddFlags(DWORD dwMask) { m_dwDataFlags |= dwMask; }
    void RemoveFlags(DWORD dwMask) { m_dwDataFlags &= ~dwMask; }
    const DataRequestRecord* GetRequest() const { return m_pRequest; }
    // Stores the period type and copies the 28 bytes (zero for null; a
    // source without a record gets one).
    void SetStockRecord(const DataRequestRecord* pRequest, long nPeriodType);
    long GetPeriodType() const { return m_nPeriodType; }
    // Sub-source 0 (the reference) or 1 (the secondary source); else null.
    CKqDataSource* GetSubSource(int i) const { return i == 0 || i == 1 ? m_apSubSources[i] : NULL; }
    void SetSubSource1(CKqDataSource* pSource) { m_apSubSources[1] = pSource; }
    // The calculation library's records of the security: the dates
    // (yyyymmdd) on which the last stock selection picked it, copied for the
    // key (the request record's key when null); the number of dates. Empty
    // when the library has none or no lookup is installed.
    int SetQuoteInfo(const StockKey* pKey = NULL);
    const CDWordArray& GetQuoteInfo() const { return m_quoteInfo; }
    typedef int (*QuoteInfoLookup)(const StockKey* pKey, CDWordArray& dates);
    static void SetQuoteInfoLookup(QuoteInfoLookup pfnLookup);
    void SetDrawContext(int nLeft, int nTop, int nRight, int nBottom, void* pTarget, long nValue1, long nValue2);
    void* GetDrawTarget() const { return m_pDrawTarget; }
    const RECT& GetDrawRect() const { return m_drawRect; }
    long GetDrawValue1() const { return m_nDrawValue1; }
    long GetDrawValue2() const { return m_nDrawValue2; }
    // "Compile Data" with the code to FormulaDataWindow(); 0 without one.
    static LRESULT SendCompileData(void* lParam, WPARAM nCode);
    long GetBarCount() const { return m_nBarCount; }
    const KLineRecord* GetRecords() const { return m_pRecords; }
    double GetPriceUnit() const { return m_priceUnit.value; }
    double GetVolumeUnit() const { return m_volumeUnit.value; }
    short GetPriceDecimals() const { return m_nPriceDecimals; }

    // --- value arrays -----------------------------------------------------
    static FormulaCell DivideByUnit(int nValue, const double* pUnit);
    // Converts the bars (borrowed until the next load) into the arrays of
    // ids 1..8 (type 0) or of the one id nType. Non-zero units replace the
    // stored ones; with bKeep only bars beyond the previous count are
    // converted. Returns 1.
    int LoadData(const KLineRecord* pRecords, int nCount, int nVolumeUnit, int nAmountUnit, short nLoadValue1,
                 int nPriceUnit, short nPriceDecimals, short nType, int bKeep);
    // 0 when pSource is the source of the last reload; else a type-0 load.
    int ReloadFrom(void* pSource, const KLineRecord* pRecords, int nCount, int nVolumeUnit, int nAmountUnit,
                   short nLoadValue1, int nPriceUnit, short nPriceDecimals);
    // A type-0 load with the current units, when prices are adjusted.
    void RefreshWithCurrentUnits(const KLineRecord* pRecords, int nCount);
    // The id's array (GetBarCount cells), or null; the source keeps it.
    FormulaCell* GetDataArray(int nId) const;

    // --- values of the current security -----------------------------------
    FormulaCell GetFinanceField(WORD wColumnId);
    FormulaCell GetFinanceFieldByIndex(int nIndex);
    static bool IsIndexMarketType(WORD wType) { return IsExchangeIndex(wType); }
    // Tradable shares x 100: 0 for an index, FORMULA_NO_VALUE_LOW without
    // finance data.
    FormulaCell GetCapitalField100();
    // Quote value nFieldId of the security with the six-character code (the
    // request record's code for null), read by the market model's quote
    // reader; FORMULA_NO_VALUE_LOW when anything is missing.
    FormulaCell GetQuoteField(int nFieldId, int nOption, const char* pszCode);
    typedef double (*QuoteFieldReader)(const void* pQuoteRecord, int nFieldId, double dPriceUnit, int nOption);
    static void SetQuoteFieldReader(QuoteFieldReader pfnReader);
    void FetchFinanceRecord(const StockKey* pKey);
    // Drops the fetched finance record: the next read fetches the current key's.
    void ForgetFinanceRecord();
    const FinanceRecord& GetFinance() const { return m_finance; }
    void LoadExRights(const StockKey* pKey);
    const CPtrArray& GetExRights() const { return m_exRights; }
    void FreeStatementData();

    // --- finance statements ------------------------------------------------
    // The statements of FinancialData\<code>.dat (the request record's code
    // for an empty code) into the buffer, or into the source's own buffer
    // for null; nonzero when read.
    int LoadStockStatement(CString strCode, HistFinanceBuffer* pBuffer);
    // The average statements of the members of a block over the report
    // dates [from, to): one record per report date any member reported on,
    // each the average over the members that reported on it, ascending by
    // date. The same block and end date a second time reuse the buffer. The
    // number of records. nOption is kept for the callers and not read.
    int BuildBlockStatement(CString strBlockName, int nFromDate, int nToDate, HistFinanceBuffer* pBuffer,
                            int nOption);
    // One statement column (by name: its number, "118" the report date) of
    // the security (the request record's code for an empty code) or of a
    // block's averages as a series in pOut: at the dates the cells of pDates
    // carry in their side data (plus nYear years) when pDates holds a
    // series, else one cell per report date of the window [from, to) (both
    // 0: every record). Each cell with a value carries its report date as
    // the value of its side data. Always FORMULA_ARRAY_MARK; an unknown
    // column is written to the run log and leaves pOut empty.
    FormulaCell GetStockFinanceSeries(CString strColumn, int nFromDate, int nToDate, FormulaOperand* pDates, int nYear,
                                      CString strCode, FormulaOperand* pOut);
    FormulaCell GetBlockFinanceSeries(CString strColumn, CString strBlockName, int nFromDate, int nToDate,
                                      FormulaOperand* pDates, int nYear, FormulaOperand* pOut, int nOption);
    HistFinanceBuffer& GetStatement() { return m_statement; }

    // --- index alignment --------------------------------------------------
    // Sub-source 0 = the reference; "1A0001" and "2A01" follow the
    // reference's exchange.
    void SetReferenceSource(CKqDataSource* pReference);
    // Fills this index source with the index bars of the reference
    // source's dates (missing dates no value). 1 when loaded; -1 without a
    // reference with bars or without a main window, -2 without a request
    // record, 0 when the stock is not found, -3 when it has no bars.
    int LoadIndexData(LPCSTR lpszCode);

    // --- user data --------------------------------------------------------
    // A copy of the block under the id; null frees every block.
    void SetUserData(int nId, const UserDataBlock* pBlock);
    UserDataBlock* GetUserData(int nId) const;

    // --- ex-rights adjustment ---------------------------------------------
    // Adjusts a bar for the events after it (forward) or before it
    // (backward); 0 when neither flag is set.
    int AdjustForExRights(KLineRecord* pBar) const;

private:
    CKqDataSource(const CKqDataSource&) = delete;
    CKqDataSource& operator=(const CKqDataSource&) = delete;

    void Init(DWORD dwFlags);
    DataArray* PrepareArray(int nId, int nCount, int nPrevious, bool bKeep);
    // The column id of a statement column name, or -1 after the run-log report.
    static int StatementColumnId(const CString& strColumn);
    // pOut's series from the statements of the buffer (steps of
    // GetStockFinanceSeries after the load).
    static void FillStatementSeries(const HistFinanceBuffer& buffer, int nColumnId, int nFromDate, int nToDate,
                                    FormulaOperand* pDates, int nYear, FormulaOperand* pOut);
    void FreeUserData();

    DWORD m_dwDataFlags;
    DataRequestRecord* m_pRequest;   // owned
    FormulaCell m_volumeUnit;
    FormulaCell m_amountUnit;
    short m_nLoadValue1;
    FormulaCell m_priceUnit;
    short m_nPriceDecimals;
    long m_nPeriodType;
    FormulaCell m_fourthUnit;
    CMapWordToPtr m_arrays;          // id -> DataArray*
    // The arrays of the bars' own ids (up to DATA_ID_COUNT) as the map
    // holds them, or null: every price name of a formula asks for one.
    DataArray* m_apBarArrays[DATA_ID_COUNT + 1];
    long m_nBarCount;
    const KLineRecord* m_pRecords;   // borrowed from the last load
    void* m_pLastSource;
    CKqDataSource* m_apSubSources[2];
    CPtrArray m_exRights;            // ExRightsEvent*, the ex-rights table's
    FinanceRecord m_finance;
    CDWordArray m_quoteInfo;   // stock-picking dates of the security
    HistFinanceBuffer m_statement;   // finance statements of a security or a block
    void* m_pDrawTarget;
    long m_nDrawValue1;
    long m_nDrawValue2;
    RECT m_drawRect;
    CMapWordToPtr m_userData;        // id -> UserDataBlock*
};

// Sets sub-source 1 of a data source for the life of an evaluation.
class SubSource1Scope
{
public:
    SubSource1Scope(CKqDataSource* pSource, CKqDataSource* pSecondary) : m_pSource(pSource)
    {
        if (m_pSource != NULL)
            m_pSource->SetSubSource1(pSecondary);
    }
    ~SubSource1Scope() { Release(); }
    // Clears sub-source 1; returns the data source.
    CKqDataSource* Release()
    {
        CKqDataSource* pSource = m_pSource;
        if (m_pSource != NULL)
            m_pSource->SetSubSource1(NULL);
        m_pSource = NULL;
        return pSource;
    }

private:
    CKqDataSource* m_pSource;
};

// The program's main data source (the main chart's): made on the first
// call, handed to the display settings, which make it the engine's default
// data source; it lives until the program ends.
CKqDataSource* InstallMainDataSource();
