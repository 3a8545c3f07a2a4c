/*
 * Keeps one formula as source text, parsed tree, own variables and own parameters, with a link to
 * an enclosing formula. The compile methods set the text and end in Recompile, which runs a parser
 * over the object. Evaluation walks the tree from its root, and PutIntoLine places the result in a
 * line. Names and the data source are sought along the chain of parents. Loading, copying and
 * instantiating replace text and parameters and drop the tree, so the object has nothing to
 * evaluate until it gets a new root.
 */
#include "base/Expression.h"
#include "base/FormulaNameStamp.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "base/Value.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCellPool.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaEvaluator.h"
#include "formula/FormulaLine.h"
#include "formula/FormulaNameTables.h"
#include "formula/FormulaNames.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaParamList.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaReferenceRecord.h"
#include "formula/FormulaDefinition.h"
#include "formula/NumericValue.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include <memory>

IMPLEMENT_DYNCREATE(CExpression, CExpressionBase)

namespace {

// Copies n cells; side data only where a cell has some.
void CopyCells(FormulaCell* pTo, const FormulaCell* pFrom, int nFirst, int nEnd)
{
    // The same index serves both arrays and nEnd is exclusive: nFirst 3 and nEnd 5 copy cells 3
    // and 4.
    for (int i = nFirst; i < nEnd; i++)
    {
        // The target is tested too, because copying only the value would leave its old side data
        // beside the new number.
        if (pFrom[i].extra == NULL && pTo[i].extra == NULL)
            pTo[i].value = pFrom[i].value;
        else
            pTo[i].Assign(&pFrom[i]);
    }
}

// The archive form's version written, and the version whose settings are
// replaced by those of a new formula.
const LONG FORMULA_ARCHIVE_VERSION = 2;
const LONG FORMULA_ARCHIVE_VERSION_OLD = 1;
// Readers count parameters with a 16-bit counter.
const LONG FORMULA_ARCHIVE_MAX_ENTRIES = 32767;

// The numeric entries of a parameter table in insertion order, with their
// keys; entries of other kinds (bound arguments) have no stored form.
void NumericEntries(const FormulaLineMap* pTable, CPtrArray& entries, CStringArray& names)
{
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CObject* pEntry = (CObject*)pOrder->GetAt(i);
        if (pEntry == NULL || !pEntry->IsKindOf(RUNTIME_CLASS(CNumericValue)))
            continue;
        CString strName = pTable->KeyOf(pEntry);
        if (strName.IsEmpty())
            continue;
        // Both arrays grow together, so names[i] is the key of entries[i]. The entries are still
        // the table's, which must outlive their use here.
        entries.Add(pEntry);
        names.Add(strName);
    }
}

// The text before the first NUL character (the compiler's end of text).
CString TextBeforeNul(const CString& strText)
{
    // strlen stops at the first NUL while GetLength counts NULs inside the string: "MA" with two
    // appended NULs has length 4 and strlen 2, so Left(2) is returned.
    const int nLength = (int)strlen((LPCSTR)strText);
    return nLength < strText.GetLength() ? strText.Left(nLength) : strText;
}

void AppendTwoNuls(CString& strText)
{
    // These NULs count in the string's length, so a text of 5 characters has length 7 afterwards.
    // Strip an old pair with TextBeforeNul first, or they pile up.
    strText.AppendChar('\0');
    strText.AppendChar('\0');
}

} // namespace

// Both own tables stay NULL until the first name is added. The settings 0 and 64 are the pair
// Serialize also puts in place after reading a version 1 archive.
CExpression::CExpression()
    : m_pVariables(NULL), m_pParameters(NULL), m_pParentVariables(NULL), m_nReserved(0), m_pParentParameters(NULL),
      m_pParent(NULL), m_nPosition(0), m_pRoot(NULL), m_nSettingA(0), m_nSettingB(64), m_nKind(0),
      m_nStyle(FORMULA_STYLE_OWN_PANE), m_ppDataSource(NULL)
{
}

CExpression::CExpression(void* pFormulas, void* pGlobals, void* pFunctions) : CExpression()
{
    UNUSED(pFormulas);
    UNUSED(pGlobals);
    UNUSED(pFunctions);
}

// Frees the tree and the formula's own tables only. The parent's tables and the data source are
// borrowed and stay untouched.
CExpression::~CExpression()
{
    FreeTree(m_pRoot);
    m_pRoot = NULL;
    if (m_pVariables != NULL)
        m_pVariables = m_pVariables->Clear(true);
    if (m_pParameters != NULL)
        m_pParameters = m_pParameters->Clear(true);
}

// Falls back to the table the parent had when AttachAsChild ran, so a child without parameters of
// its own reports its parent's.
FormulaLineMap* CExpression::GetParamTable() const
{
    return m_pParameters != NULL ? m_pParameters : m_pParentParameters;
}

int CExpression::GetParamCount() const
{
    FormulaLineMap* pTable = GetParamTable();
    return pTable != NULL ? (int)pTable->GetCount() : 0;
}

// Names are stored and looked up through this one form; a key stored in another form would not be
// found by FindKey.
CString CExpression::MakeKeyForm(LPCTSTR lpszName)
{
    return NormalizeFormulaNameTrim(lpszName);
}

void CExpression::AddParameter(LPCTSTR lpszName, CObject* pValue)
{
    if (lpszName == NULL || *lpszName == '\0' || pValue == NULL)
        return;
    // Creating the table also makes GetParamTable switch from the parent's parameters to this
    // formula's own.
    if (m_pParameters == NULL)
        m_pParameters = new FormulaLineMap;
    m_pParameters->SetAt(MakeKeyForm(lpszName), pValue);
}

// Variables go with the tree: ClearTree drops them, whereas parameters survive it.
void CExpression::AddVariable(LPCTSTR lpszName, CObject* pValue)
{
    if (lpszName == NULL || *lpszName == '\0' || pValue == NULL)
        return;
    if (m_pVariables == NULL)
        m_pVariables = new FormulaLineMap;
    m_pVariables->SetAt(MakeKeyForm(lpszName), pValue);
}

// The nearest formula with a source slot decides. The slot is a pointer to a pointer, so a source
// exchanged behind it is seen at once, and a slot that holds NULL ends the search with NULL.
CKqDataSource* CExpression::GetDataSource() const
{
    for (const CExpression* p = this; p != NULL; p = p->m_pParent)
    {
        if (p->m_ppDataSource != NULL)
            return *p->m_ppDataSource;
    }
    return NULL;
}

void CExpression::SetRoot(FormulaNode* pRoot)
{
    // Setting the present root again must not free it, since the pointer stored below would then
    // be dangling. The formula owns the tree from here on.
    if (pRoot != m_pRoot)
        FreeTree(m_pRoot);
    m_pRoot = pRoot;
}

// Leaves the source text and the parameters alone; callers that replace the parameters clear them
// separately.
void CExpression::ClearTree()
{
    FreeTree(m_pRoot);
    m_pRoot = NULL;
    if (m_pVariables != NULL)
        m_pVariables = m_pVariables->Clear(true);
    m_nPosition = 0;
}

// Turns this object into a formula over pTree, which it then owns, whose names are resolved
// through pParent. The old tree is freed first, so pTree must not be the tree already held.
void CExpression::AttachAsChild(CExpression* pParent, FormulaNode* pTree)
{
    FreeTree(m_pRoot);
    m_pRoot = NULL;
    if (m_pVariables != NULL)
        m_pVariables = m_pVariables->Clear(true);
    if (m_pParameters != NULL)
        m_pParameters = m_pParameters->Clear(true);
    if (pParent != NULL)
    {
        m_ppDataSource = pParent->m_ppDataSource;
        m_nKind = pParent->m_nKind;
        m_pParentVariables = pParent->m_pVariables;
        m_pParentParameters = pParent->m_pParameters;
    }
    // FindKey and GetDataSource follow this link without owning it, so the parent must outlive the
    // child's use.
    m_pParent = pParent;
    m_pRoot = pTree;
    // Its names find the new parent's from now on.
    TakeFormulaNameStamp();
}

CObject* CExpression::FindName(LPCTSTR lpszName, short* pFoundKind, int nMode)
{
    return FindKey(MakeKeyForm(lpszName), pFoundKind, nMode);
}

CObject* CExpression::FindName(const CString& strName, short* pFoundKind, int nMode)
{
    // Skips the conversion for text already in key form. The length test sends strings with a NUL
    // inside to MakeKeyForm: length 4 with strlen 2 does not count as a key.
    const bool bKey = IsFormulaKeyForm(strName) && strName.GetLength() == (int)strlen(strName);
    return FindKey(bKey ? strName : MakeKeyForm(strName), pFoundKind, nMode);
}

CObject* CExpression::FindKey(const CString& strKey, short* pFoundKind, int nMode)
{
    // Any mode but -1 asks the formula table alone; variables, parameters and built-ins are not
    // tried. A miss here leaves *pFoundKind as the caller set it, while a miss in mode -1 writes
    // FORMULA_FOUND_NONE.
    if (nMode != -1)
    {
        CFormulaTable* pFormulas = GetFormulaNameTable(FORMULA_TABLE_FORMULAS);
        CValue* pEntry = NULL;
        if (pFormulas != NULL && pFormulas->LookupFormula(strKey, nMode, pEntry))
        {
            if (pFoundKind != NULL)
                *pFoundKind = FORMULA_FOUND_FORMULA;
            return pEntry;
        }
        return NULL;
    }
    if (strKey.IsEmpty())
    {
        if (pFoundKind != NULL)
            *pFoundKind = FORMULA_FOUND_NONE;
        return NULL;
    }
    // Built-in names and program-wide values first, then the formula's own
    // names, then those of the enclosing formulas.
    CValue* pEntry = NULL;
    CFormulaTable* pGlobals = GetFormulaNameTable(FORMULA_TABLE_GLOBALS);
    if (pGlobals != NULL && pGlobals->LookupNameMap(strKey, pEntry))
    {
        if (pFoundKind != NULL)
            *pFoundKind = FORMULA_FOUND_GLOBAL;
        return pEntry;
    }
    CFormulaTable* pFunctions = GetFormulaNameTable(FORMULA_TABLE_FUNCTIONS);
    if (pFunctions != NULL && pFunctions->LookupNameMap(strKey, pEntry))
    {
        if (pFoundKind != NULL)
            *pFoundKind = FORMULA_FOUND_FUNCTION;
        return pEntry;
    }
    // At each level variables come before parameters, so a variable hides a parameter of the same
    // name, and an inner formula's name hides the same name further out.
    for (CExpression* p = this; p != NULL; p = p->m_pParent)
    {
        CObject* pFound = NULL;
        if (p->m_pVariables != NULL && (pFound = p->m_pVariables->LookupNameMap(strKey)) != NULL)
        {
            if (pFoundKind != NULL)
                *pFoundKind = FORMULA_FOUND_VARIABLE;
            return pFound;
        }
        if (p->m_pParameters != NULL && (pFound = p->m_pParameters->LookupNameMap(strKey)) != NULL)
        {
            if (pFoundKind != NULL)
                *pFoundKind = FORMULA_FOUND_PARAMETER;
            return pFound;
        }
    }
    if (pFoundKind != NULL)
        *pFoundKind = FORMULA_FOUND_NONE;
    return NULL;
}

int CExpression::CompileText(LPCTSTR lpszText)
{
    CString strSource(lpszText != NULL ? lpszText : "");
    strSource.AppendChar('\0');
    strSource.AppendChar('\0');
    m_strSource = strSource;
    return Recompile();
}

// Takes the text up to its first NUL and, unlike CompileText, adds no NULs to it.
int CExpression::CompileSource(LPCTSTR lpszText)
{
    m_strSource = lpszText != NULL ? lpszText : "";
    return Recompile();
}

int CExpression::CompileFormatted(CString strText)
{
    // Passing the text as an argument keeps its percent signs literal, and "%s" stops at the first
    // NUL, so NULs carried in strText are dropped.
    m_strSource.Format("%s", (LPCSTR)strText);
    return Recompile();
}

int CExpression::Recompile()
{
    // The errors are kept outside this object, so they are cleared first; otherwise the count
    // returned would include those of an earlier compile. 0 means the parser reported none.
    ClearFormulaErrors();
    FormulaParser parser(*this);
    parser.ParseFormula();
    return GetFormulaErrorCount();
}

long double CExpression::Evaluate(FormulaNode* pNode, FormulaOperand* pContext)
{
    return EvaluateFormulaNode(this, pNode, pContext);
}

// Returns -1 without a tree and leaves *pOut alone; otherwise 0, even when the value is
// FORMULA_NO_VALUE. For a series *pOut gets FORMULA_ARRAY_MARK and the cells are in pContext.
int CExpression::EvaluateRoot(double* pOut, FormulaOperand* pContext)
{
    if (m_pRoot == NULL)
        return -1;
    double dValue = (double)EvaluateFormulaNode(this, m_pRoot, pContext);
    if (pOut != NULL)
        *pOut = dValue;
    return 0;
}

int CExpression::EvaluateToLine(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pTarget,
                                FormulaResultCache* pRangeOut)
{
    // PutIntoLine makes the same tests, but here they spare an evaluation whose result would be
    // thrown away.
    if (ppLine == NULL || *ppLine == NULL || m_pRoot == NULL || nFirst < 0)
        return 0;
    FormulaOperand context((DWORD)0);
    const double dValue = (double)EvaluateForLine(*ppLine, &context);
    return PutIntoLine(ppLine, nFirst, nLast, pTarget, pRangeOut, &context, dValue);
}

// The evaluating half of EvaluateToLine. It overwrites the context's data source, and a series
// result stays in the context until PutIntoLine moves or copies it.
long double CExpression::EvaluateForLine(const FormulaLine* pLine, FormulaOperand* pContext)
{
    if (pLine == NULL || pContext == NULL || m_pRoot == NULL)
        return FORMULA_NO_VALUE;
    // The line carries the data source of the evaluation that wants it.
    pContext->dataSource = (CKqDataSource*)pLine->owner;
    return EvaluateFormulaNode(this, m_pRoot, pContext);
}

// Stores a result in cells nFirst up to, but not including, nLast. An empty line may take over the
// series, copy it whole or get new cells; otherwise cells are written in place. Returns 0 only for
// refused arguments, and 1 even when the result had nothing to write.
int CExpression::PutIntoLine(FormulaLine** ppLine, int nFirst, int nLast, FormulaOperand* pTarget,
                             FormulaResultCache* pRangeOut, FormulaOperand* pContext, double dValue)
{
    if (ppLine == NULL || *ppLine == NULL || m_pRoot == NULL || nFirst < 0 || pContext == NULL)
        return 0;
    FormulaLine* pLine = *ppLine;
    FormulaOperand& context = *pContext;
    // The marker alone is not enough: without cells behind it the result counts as neither series
    // nor constant.
    const bool bSeries = dValue == FORMULA_ARRAY_MARK && context.array != NULL && context.count > 0;
    const int nSeries = bSeries ? (int)context.count : 0;

    // Moving saves a copy but needs an exact fit, such as 250 cells for nLast 250. Borrowed cells
    // belong to another holder, so they are copied by the later branches instead.
    if (pLine->data == NULL && nFirst == 0 && nSeries > 0 && nSeries == nLast &&
        !context.TestFlags(FORMULA_OPERAND_BORROWED))
    {
        // A series of its own that spans the line becomes the line's cells.
        if (pTarget != NULL)
        {
            // The target gets its own copy before the cells move, as the context has none left
            // afterwards.
            pTarget->SetArraySize(nSeries, FormulaCell());
            if (pTarget->array != NULL)
                CopyCells(pTarget->array, context.array, 0, nSeries);
        }
        pLine->data = context.array;
        pLine->count = nSeries;
        pLine->capacity = nSeries;
        // The context must let go of the cells, or it and the line would both own the same array.
        context.array = NULL;
        context.count = 0;
        if (pRangeOut != NULL)
            pRangeOut->cacheCount = nSeries;
    }
    else if (pLine->data == NULL && nFirst == 0 && nLast == 0)
    {
        // The whole series becomes the line.
        if (bSeries)
        {
            // An nLast of 0 asks for the series at its own length: 120 cells give a line of 120. A
            // constant has no length, so the line stays empty.
            if (pTarget != NULL)
            {
                pTarget->SetArraySize(nSeries, FormulaCell());
                if (pTarget->array != NULL)
                    CopyCells(pTarget->array, context.array, 0, nSeries);
            }
            if (pRangeOut != NULL)
            {
                pRangeOut->cacheStart = nFirst;
                pRangeOut->cacheCount = nSeries;
            }
            pLine->SetSize(nSeries, 0);
            if (pLine->data != NULL)
                CopyCells(pLine->data, context.array, 0, nSeries);
        }
    }
    else if (pLine->data == NULL && nFirst == 0 && nLast > 0)
    {
        // An empty line takes a series it does not own (a price, another
        // line) or a constant: cells of its own, as many as it holds, from
        // the thread's cell pool (a line set kept from one security to the
        // next hands them back), not the spare of a line grown by SetSize.
        FormulaCell* pCells = AllocCellArray(nLast);
        if (pCells != NULL)
        {
            // With nLast 10, a series of 6 fills cells 0 to 5 and leaves 4 for the fill value. A
            // constant has nSeries 0, so nothing is copied and all 10 cells get the fill.
            const int nCopied = nLast < nSeries ? nLast : nSeries;
            // Only a true constant is repeated. The tail behind a short series is marked as having
            // no value, so it can't pass for data.
            const double dFill = bSeries || dValue == FORMULA_NO_VALUE || dValue == FORMULA_ARRAY_MARK
                                     ? FORMULA_NO_VALUE
                                     : dValue;
            CopyCells(pCells, context.array, 0, nCopied);
            for (int i = nCopied; i < nLast; i++)
                pCells[i].value = dFill;
            pLine->data = pCells;
            pLine->count = nLast;
            pLine->capacity = nLast;
        }
    }
    else
    {
        // Lines only grow here; a line longer than nLast keeps its further cells. An empty line
        // with nFirst above 0 also comes this way, hence the test of data after SetSize.
        if (pLine->count < nLast)
            pLine->SetSize(nLast, pLine->count);
        if (pLine->data != NULL)
        {
            if (bSeries)
            {
                // Series and line share their index. With nFirst 100, nLast 105 and a series of
                // 103, cells 100 to 102 are replaced and 103 and 104 keep what they held.
                CopyCells(pLine->data, context.array, nFirst, nLast < nSeries ? nLast : nSeries);
            }
            else if (dValue != FORMULA_NO_VALUE && dValue != FORMULA_ARRAY_MARK)
            {
                // Reached only by a real constant; a result without a value leaves the existing
                // cells as they were.
                for (int i = nFirst; i < nLast; i++)
                    pLine->data[i].value = dValue;
            }
        }
    }
    // Evaluation leaves this flag on the context, so it has to be carried over to the line
    // whichever branch stored the cells.
    if (context.TestFlags(FORMULA_OPERAND_LINE_STYLE))
        pLine->AddStyle(FORMULA_OPERAND_LINE_STYLE);
    return 1;
}

// Makes this object a private instance of the referenced formula for one call, with the call's
// arguments as its parameters. It takes over kind, style and text but no tree, and keeps its own
// m_strName.
void CExpression::Instantiate(CExpression* pCaller, FormulaReferenceRecord* pReference)
{
    if (pCaller == NULL || pReference == NULL || pReference->referenced == NULL)
        return;
    CExpression* pSource = pReference->referenced;
    m_nKind = pSource->m_nKind;
    m_nStyle = pSource->m_nStyle;
    m_strSource = TextBeforeNul(pSource->m_strSource);
    m_strFifthText.Empty();
    m_strFullName.Empty();
    m_strDescription.Empty();
    m_strComment.Empty();
    m_strSixthText.Empty();
    m_nSettingA = 0;
    m_nSettingB = 0;
    ClearTree();
    if (m_pParameters != NULL)
        m_pParameters = m_pParameters->Clear(true);
    m_ppDataSource = NULL;

    FormulaLineMap* pParams = pSource->GetParamTable();
    const CPtrArray* pOrder = pParams != NULL ? pParams->GetOrder() : NULL;
    // Parameters and arguments are matched by position, so an entry skipped for want of a key
    // still uses up its place. With parameters N and M and an argument only for the first, N is
    // bound and M gets its stored number.
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CObject* pEntry = (CObject*)pOrder->GetAt(i);
        CString strName = pEntry != NULL ? pParams->KeyOf(pEntry) : CString();
        if (strName.IsEmpty())
            continue;
        FormulaNode* pArgument = pReference->params != NULL ? pReference->params->GetAt((int)i) : NULL;
        if (pArgument != NULL)
        {
            // The argument is evaluated in the caller's scope.
            FormulaNode* pCopy = CopyTree(pArgument);
            // Without a copy the parameter is left out altogether; it does not fall back to the
            // stored number.
            if (pCopy == NULL)
                continue;
            // The copied tree becomes a child of the caller, so a name N in the argument finds the
            // caller's N, not this formula's parameter N. The copy is needed because the child
            // frees its tree while the original still belongs to the reference.
            CExpression* pArgFormula = new CExpression;
            pArgFormula->AddStyle(FORMULA_STYLE_ARGUMENT);
            pArgFormula->AttachAsChild(pCaller, pCopy);
            CExpValue* pValue = new CExpValue;
            pValue->SetValuePtr(pArgFormula);
            pValue->AddValueFlags(FORMULA_VALUE_ARGUMENT);
            AddParameter(strName, pValue);
        }
        else
        {
            // The number is copied into a new object because this table clears its entries itself,
            // and the referenced formula must keep its own.
            CNumericValue* pNumber = new CNumericValue;
            pNumber->CopyFrom(AsFormulaValue(pEntry));
            AddParameter(strName, pNumber);
        }
    }
    AppendTwoNuls(m_strSource);
}

void CExpression::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The text is stored without the NUL characters that end it in
        // memory; the object keeps its statement end.
        CString strText = TextBeforeNul(m_strSource);
        EnsureStatementEnd(strText);
        // The tail is everything from the first NUL on. It is put back behind the completed text,
        // so storing may alter m_strSource but keeps its ending.
        const CString strTail = m_strSource.Mid(TextBeforeNul(m_strSource).GetLength());
        m_strSource = strText + strTail;
        ar << FORMULA_ARCHIVE_VERSION << m_nKind;
        ar << m_strName << m_strFifthText << strText << m_strFullName << m_strDescription << m_strComment
           << m_strSixthText;
        ar << m_nSettingA << m_nSettingB << (LONG)m_nStyle;
        CPtrArray entries;
        CStringArray names;
        // Takes the own table only, so parameters reached through the parent are not stored. The
        // count written is that of the filtered entries; the table's full count would make the
        // reader read too far.
        NumericEntries(m_pParameters, entries, names);
        ar << (LONG)entries.GetSize();
        for (INT_PTR i = 0; i < entries.GetSize(); i++)
        {
            ar << names[i];
            ((CNumericValue*)entries[i])->Serialize(ar);
        }
        return;
    }
    LONG nVersion = 0;
    LONG nStyle = 0;
    // The fields must be read in exactly the order and with the types the storing branch writes
    // them.
    ar >> nVersion >> m_nKind;
    ar >> m_strName >> m_strFifthText >> m_strSource >> m_strFullName >> m_strDescription >> m_strComment >>
        m_strSixthText;
    ar >> m_nSettingA >> m_nSettingB >> nStyle;
    m_nStyle = nStyle;
    // Version 1 settings are still read above to keep the archive position right, and only then
    // replaced.
    if (nVersion == FORMULA_ARCHIVE_VERSION_OLD)
    {
        m_nSettingA = 0;
        m_nSettingB = 64;
    }
    ClearTree();
    if (m_pParameters != NULL)
        m_pParameters = m_pParameters->Clear(true);
    m_ppDataSource = NULL;
    LONG nCount = 0;
    ar >> nCount;
    // A larger count stops the load. The texts have been replaced by then, and the tree and old
    // parameters are already gone.
    if (nCount > FORMULA_ARCHIVE_MAX_ENTRIES)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (LONG i = 0; i < nCount; i++)
    {
        CString strName;
        // Reading may throw, and the holder then frees the half-read value.
        std::unique_ptr<CNumericValue> pValue(new CNumericValue);
        ar >> strName;
        pValue->Serialize(ar);
        AddParameter(strName, pValue.release());
    }
    AppendTwoNuls(m_strSource);
}

void CExpression::CopyFrom(const CExpression* pSource)
{
    // A source without a name is refused like NULL or the object itself, and nothing changes.
    if (pSource == NULL || pSource == this || pSource->m_strName.IsEmpty())
        return;
    try
    {
        m_nKind = pSource->m_nKind;
        m_nStyle = pSource->m_nStyle;
        m_strFifthText = pSource->m_strFifthText;
        m_strSource = TextBeforeNul(pSource->m_strSource);
        // An object that already has a name keeps it and takes over only the content.
        if (m_strName.IsEmpty())
            m_strName = pSource->m_strName;
        m_strFullName = pSource->m_strFullName;
        m_strDescription = pSource->m_strDescription;
        m_strComment = pSource->m_strComment;
        m_strSixthText = pSource->m_strSixthText;
        m_nSettingA = pSource->m_nSettingA;
        m_nSettingB = pSource->m_nSettingB;
        ClearTree();
        if (m_pParameters != NULL)
            m_pParameters = m_pParameters->Clear(true);
        m_ppDataSource = NULL;
        CPtrArray entries;
        CStringArray names;
        // GetParamTable is asked here, so a source without parameters of its own passes on its
        // parent's numbers. Bound arguments are not copied.
        NumericEntries(pSource->GetParamTable(), entries, names);
        for (INT_PTR i = 0; i < entries.GetSize(); i++)
        {
            std::unique_ptr<CNumericValue> pNumber(new CNumericValue);
            pNumber->CopyFrom((CNumericValue*)entries[i]);
            AddParameter(names[i], pNumber.release());
        }
        AppendTwoNuls(m_strSource);
    }
    catch (CException* e)
    {
        // The exception ends here and the caller is not told; fields set before it keep their new
        // values.
        e->Delete();
    }
    catch (...)
    {
    }
}

void CExpression::CopyFromDefinition(const FormulaDefinition* pDefinition)
{
    if (pDefinition == NULL || pDefinition->pType == NULL)
        return;
    try
    {
        // The two TECH types differ only in style: one draws in the main figure, the other in a
        // pane of its own. An unknown type gets kind and style 0.
        switch (pDefinition->pType->nType)
        {
        case FORMULA_DEFINITION_EXPLORER:
            m_nKind = FORMULA_KIND_EXPLORER;
            m_nStyle = 0;
            break;
        case FORMULA_DEFINITION_SYSTEM:
            m_nKind = FORMULA_KIND_SYSTEM;
            m_nStyle = 0;
            break;
        case FORMULA_DEFINITION_MAIN:
            m_nKind = FORMULA_KIND_TECH;
            m_nStyle = FORMULA_STYLE_MAIN_FIGURE;
            break;
        case FORMULA_DEFINITION_PANE:
            m_nKind = FORMULA_KIND_TECH;
            m_nStyle = FORMULA_STYLE_OWN_PANE;
            break;
        case FORMULA_DEFINITION_KCOLOR:
            m_nKind = FORMULA_KIND_KCOLOR;
            m_nStyle = 0;
            break;
        default:
            m_nKind = 0;
            m_nStyle = 0;
            break;
        }
        m_strFifthText.Empty();
        // A NULL text in the definition means keep the present one. The kept source loses its NULs
        // here because a new pair is appended at the end.
        if (pDefinition->pszSource != NULL)
            m_strSource = pDefinition->pszSource;
        else
            m_strSource = TextBeforeNul(m_strSource);
        if (pDefinition->pszFullName != NULL)
            m_strFullName = pDefinition->pszFullName;
        if (pDefinition->pszDescription != NULL)
            m_strDescription = pDefinition->pszDescription;
        if (pDefinition->pszComment != NULL)
            m_strComment = pDefinition->pszComment;
        m_strSixthText.Empty();
        m_nSettingA = 0;
        m_nSettingB = 0;
        ClearTree();
        if (m_pParameters != NULL)
            m_pParameters = m_pParameters->Clear(true);
        m_ppDataSource = NULL;
        for (int i = 0; pDefinition->pParams != NULL && i < pDefinition->nParams; i++)
        {
            const FormulaDefinitionParam& param = pDefinition->pParams[i];
            if (param.strName.IsEmpty())
                continue;
            // SetFromFloats gets lower bound, upper bound and value in this order: a range of 1 to
            // 100 with value 20 goes in as 1, 100, 20.
            const float afValues[3] = {param.fLower, param.fUpper, param.fValue};
            std::unique_ptr<CNumericValue> pNumber(new CNumericValue);
            pNumber->SetFromFloats(afValues);
            AddParameter(param.strName, pNumber.release());
        }
        AppendTwoNuls(m_strSource);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

int CExpression::DescribeForSearch(CString strSearch, CString& strOut, int nFlags)
{
    struct Searched
    {
        int nFlag;
        CString strText;
    };
    CString strName = m_strName;
    strName.Trim();
    CString strComment = m_strComment;
    strComment.Trim();
    // Each text has a flag bit of its own, so nFlags 0x600 searches the name and the full name
    // only.
    const Searched searched[] = {
        {0x200, strName}, {0x400, m_strFullName}, {0x800, m_strDescription}, {0x1000, strComment}, {0x2000, m_strSource},
    };
    int nFound = 0;
    for (const Searched& item : searched)
    {
        // Find returns a position, and 0 is a hit at the very start, hence the comparison with 0
        // and not a test for non-zero.
        if ((nFlags & item.nFlag) != 0 && item.strText.Find(strSearch) >= 0)
        {
            nFound = 1;
            break;
        }
    }
    // Written whether or not the search succeeded. The cast ends the source at its first NUL;
    // otherwise NULs would sit in the middle of the result.
    strOut = GetKeyName() + "公式全名" + m_strFullName + "公式描述" + m_strDescription + "公式注释" + m_strComment +
             "参数精灵" + CString((LPCSTR)m_strSource) + "公式表达式";
    return nFound;
}
