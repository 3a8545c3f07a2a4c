/*
 * Turns the source text of a formula into a tree of FormulaNode by recursive descent, with one
 * parsing level per operator precedence. ParseFormula drives it from statements through lists,
 * outputs and operators down to numbers, literals, names and references, on the shared position
 * m_nPos. A name must be known when it is used, so a definition is evaluated, and a statement
 * without one registered in m_expr, before the text after it is read. A null node means either
 * that nothing was found or that an error was reported; Failed() tells which. A step that gives up
 * frees the nodes it holds.
 */
#include "formula/FormulaParser.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "formula/ExpValue.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaNames.h"
#include "formula/FormulaNode.h"
#include "formula/FormulaOperand.h"
#include "formula/FormulaReferenceRecord.h"
#include "formula/FormulaSourceSwitch.h"
#include "formula/FunExpresion.h"
#include <stdlib.h>
#include <string.h>

namespace {

// Character classes: the ASCII character and its accepted double-byte forms.
const char* const BLANK[] = {" ", "\t", "\r", "\n", "　", NULL};
// Match compares a form with one character of the text, which Width takes to be one or two bytes.
// The double-byte literals therefore have to be compiled into the encoding that Width reads; a
// three-byte form would not match.
const char* const PLUS[] = {"+", "＋", NULL};
const char* const MINUS[] = {"-", "－", NULL};
const char* const TIMES[] = {"*", "＊", NULL};
const char* const DIVIDE[] = {"/", "／", NULL};
const char* const NOT[] = {"!", "！", NULL};
const char* const OPEN[] = {"(", "（", NULL};
const char* const CLOSE[] = {")", "）", NULL};
const char* const SEMICOLON[] = {";", "；", NULL};
const char* const COMMA[] = {",", "，", NULL};
const char* const COLON[] = {":", "：", NULL};
const char* const GREATER[] = {">", "＞", "》", "〉", NULL};
const char* const LESS[] = {"<", "＜", "《", "〈", NULL};
const char* const EQUALS[] = {"=", "＝", NULL};
const char* const POINT_FORMS[] = {".", "．", "。", NULL};
const char* const DOLLAR[] = {"$", "＄", NULL};
const char* const HASH[] = {"#", "＃", NULL};
// Opening and closing forms are one class, so a text opened with one form may be closed with
// another.
const char* const DOUBLE_QUOTE[] = {"\"", "“", "”", "＂", NULL};
const char* const SINGLE_QUOTE[] = {"'", "‘", "’", "＇", NULL};
const char* const BAR[] = {"|", "｜", NULL};
const char* const POWER[] = {"^", NULL};
const char* const FULL_DIGIT_OR_POINT[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９", "．", "。", NULL};
// Characters after which a minus begins an operand (whatever stands
// before it cannot end an operand).
const char* const BEFORE_UNARY[] = {"(", ",", "&", "|", "!", "-", "=", ">", "<", "*", "/", "+", "^", ":", ";",
                                    "}", "（", "，", "＆", "｜", "！", "－", "＝", "＜", "＞", "《", "》", "〈",
                                    "〉", "＊", "／", "＋", "：", "；", NULL};
// Full-width punctuation that cannot begin or continue a name.
const char FULL_PUNCTUATION[] = "！＠＃＄％＾＆＊（）｜｛｝：；＇＂“”＜＞《》〈〉，．。／？－＋＝";

// Runs parallel to MATH_NAMES by index: entry 5 pairs "TG" with FNODE_TAN, and the last two
// entries give "ATG" and "ATAN" the same code. ParseName takes its loop bound from the names, so a
// new name needs its code at the same index here.
const BYTE MATH_CODES[] = {FNODE_SIN, FNODE_COS, FNODE_EXP, FNODE_SQRT, FNODE_LOGX, FNODE_TAN,
                           FNODE_COT, FNODE_ASIN, FNODE_ACOS, FNODE_ATAN, FNODE_ATAN};
const char* const MATH_NAMES[] = {"SIN", "COS", "EXP", "SQRT", "LOGX", "TG", "CTG", "ASIN", "ACOS", "ATG", "ATAN"};

// Formulas being compiled on this thread (a reference to one of them
// would compile it again without end).
const int MAX_COMPILES = 16;
thread_local CExpression* t_compiling[MAX_COMPILES];
thread_local int t_nCompiling = 0;

// Keeps the formula on t_compiling for as long as its ParseFormula runs. Scopes nest, so the
// destructor has only to drop the top entry. With the stack full nothing is pushed, and m_bEntered
// keeps the destructor from popping another scope's entry.
class CompileScope
{
public:
    explicit CompileScope(CExpression* pExpr) : m_bEntered(t_nCompiling < MAX_COMPILES)
    {
        if (m_bEntered)
            t_compiling[t_nCompiling++] = pExpr;
    }
    ~CompileScope()
    {
        if (m_bEntered)
            t_nCompiling--;
    }

private:
    bool m_bEntered;
};

bool IsCompiling(const CExpression* pExpr)
{
    for (int i = 0; i < t_nCompiling; i++)
    {
        if (t_compiling[i] == pExpr)
            return true;
    }
    return false;
}

// Compares two bytes at a time, so p must stand on a double-byte character and the table must hold
// nothing but such characters.
bool IsFullPunctuation(const char* p)
{
    for (int i = 0; FULL_PUNCTUATION[i] != '\0'; i += 2)
    {
        if (FULL_PUNCTUATION[i] == p[0] && FULL_PUNCTUATION[i + 1] == p[1])
            return true;
    }
    return false;
}

FormulaNode* NewLeaf(BYTE nCode)
{
    FormulaNode* pNode = new FormulaNode;
    pNode->code = nCode;
    return pNode;
}

FormulaNode* NewNumber(double d)
{
    FormulaNode* pNode = NewLeaf(FNODE_NUMBER);
    pNode->value.number = d;
    return pNode;
}

FormulaNode* NewTextNode(BYTE nCode, LPCSTR lpszText, BYTE nExtraFlags = 0)
{
    FormulaNode* pNode = NewLeaf(nCode);
    pNode->SetText(lpszText);
    pNode->flags |= nExtraFlags;
    return pNode;
}

// Tells the bare leaf that ParseName returns for "name:" or "name:=" from a finished definition:
// the leaf has a text and no children, the finished node has the leaf as its left child.
bool IsMarker(const FormulaNode* pNode)
{
    return pNode != NULL && (pNode->code == FNODE_ASSIGN || pNode->code == FNODE_OUTPUT) && pNode->left == NULL &&
           pNode->right == NULL && pNode->HasText();
}

} // namespace

// m_pText points into the buffer of m_strText, so that string must stay unchanged while the parser
// is in use.
FormulaParser::FormulaParser(CExpression& expr)
    : m_expr(expr), m_strText(expr.GetSource()), m_pText(NULL), m_nLength(0), m_nPos(0), m_nDepth(0)
{
    m_pText = m_strText;
    m_nLength = m_strText.GetLength();
    // Marks the bytes at which a character begins. A trail byte can look like an ASCII character,
    // so a walk backwards, as in IsUnaryMinus, can't tell the two apart without this table.
    m_charStart.assign((size_t)m_nLength + 1, 0);
    for (int i = 0; i < m_nLength;)
    {
        m_charStart[(size_t)i] = 1;
        i += Width(i);
    }
}

int FormulaParser::Width(int i) const
{
    if (i >= m_nLength)
        return 0;
    const unsigned char c = At(i);
    if (c >= 0x81 && c <= 0xFE && i + 1 < m_nLength)
    {
        const unsigned char t = At(i + 1);
        if (t >= 0x40 && t <= 0xFE && t != 0x7F)
            return 2;
    }
    return 1;
}

// Returns the width of the form found at nPos, else 0, which callers use both as the test and as
// the step forward. The lengths must agree, so an ASCII form can't match the first byte of a
// double-byte character. nPos has to be the start of a character.
int FormulaParser::Match(int nPos, const char* const* ppForms) const
{
    if (nPos >= m_nLength || At(nPos) == 0)
        return 0;
    const int nWidth = Width(nPos);
    for (; *ppForms != NULL; ppForms++)
    {
        const int nLen = (int)strlen(*ppForms);
        if (nLen == nWidth && memcmp(m_pText + nPos, *ppForms, (size_t)nLen) == 0)
            return nLen;
    }
    return 0;
}

CString FormulaParser::TextOf(int nStart, int nEnd) const
{
    if (nStart < 0)
        nStart = 0;
    if (nEnd > m_nLength)
        nEnd = m_nLength;
    return nEnd > nStart ? CString(m_pText + nStart, nEnd - nStart) : CString();
}

CString FormulaParser::Rest() const
{
    // Up to the first NUL character.
    int nEnd = m_nPos;
    while (nEnd < m_nLength && m_pText[nEnd] != '\0')
        nEnd++;
    return TextOf(m_nPos, nEnd);
}

void FormulaParser::Report(int nCode, int nStart, int nEnd, LPCSTR lpszDetail)
{
    ReportFormulaError(new FormulaCompileError(nCode, nStart, nEnd, lpszDetail));
}

// The errors are kept outside the parser. One that is already there when parsing starts makes
// ParseStatements return null at once.
bool FormulaParser::Failed() const
{
    return HasFormulaErrors();
}

// Counts the open "!", unary minus, "(" and "|" levels. After a true result the caller must lower
// m_nDepth again once its inner parse returns; after false the count is unchanged.
bool FormulaParser::Enter()
{
    if (m_nDepth >= FORMULA_MAX_NESTING)
    {
        if (!Failed())
            Report(FORMULA_ERR_UNKNOWN, m_nPos, m_nLength);
        return false;
    }
    m_nDepth++;
    return true;
}

// Takes over both children, which may be null. When the tree gets too high they are freed along
// with the new node, so after a null result the caller must not free or use them.
FormulaNode* FormulaParser::MakeNode(int nCode, FormulaNode* pLeft, FormulaNode* pRight)
{
    FormulaNode* pNode = NewLeaf((BYTE)nCode);
    pNode->left = pLeft;
    pNode->right = pRight;
    UpdateHeight(pNode);
    if (pNode->height > FORMULA_MAX_TREE_HEIGHT)
    {
        FreeTree(pNode);
        if (!Failed())
            Report(FORMULA_ERR_UNKNOWN, m_nPos, m_nLength);
        return NULL;
    }
    return pNode;
}

// Loops until neither a blank nor a comment follows, since they may come in any order. An unclosed
// comment is reported here, and callers notice it through Failed().
void FormulaParser::SkipBlanks()
{
    for (;;)
    {
        int nWidth = 0;
        while ((nWidth = Match(m_nPos, BLANK)) != 0)
            m_nPos += nWidth;
        const unsigned char c = At(m_nPos);
        const unsigned char c2 = At(m_nPos + 1);
        const int nStart = m_nPos;
        if (c == '/' && c2 == '*')
        {
            int i = m_nPos + 2;
            while (i < m_nLength && m_pText[i] != '\0' && !(m_pText[i] == '*' && At(i + 1) == '/'))
                i += Width(i);
            if (i >= m_nLength || m_pText[i] == '\0')
            {
                // The position moves to the end of the text or the NUL first, so the next
                // SkipBlanks doesn't meet the same comment and report it again.
                m_nPos = i;
                Report(FORMULA_ERR_COMMENT, nStart, m_nPos);
                return;
            }
            m_nPos = i + 2;
        }
        else if (c == '{')
        {
            int i = m_nPos + 1;
            // Steps by whole characters because "}" (0x7D) is also a valid trail byte and must not
            // end the comment from inside a double-byte character.
            while (i < m_nLength && m_pText[i] != '\0' && m_pText[i] != '}')
                i += Width(i);
            if (i >= m_nLength || m_pText[i] == '\0')
            {
                m_nPos = i;
                Report(FORMULA_ERR_COMMENT, nStart, m_nPos);
                return;
            }
            m_nPos = i + 1;
        }
        else if (c == '/' && c2 == '/')
        {
            // To the end of the line (or of the text).
            int i = m_nPos + 2;
            while (i < m_nLength && m_pText[i] != '\0' && m_pText[i] != '\n')
                i += Width(i);
            m_nPos = i < m_nLength && m_pText[i] == '\n' ? i + 1 : i;
        }
        else
            return;
    }
}

// Decides by the character before the minus. This matters after a function name written without
// arguments: in 「CLOSE-3」 ParsePrimary looks for an argument, sees "E" before the minus and
// returns null, so that the minus is left to MatchPlusMinus as a subtraction. In 「2*-3」 the "*"
// before it makes it a sign.
int FormulaParser::IsUnaryMinus() const
{
    const int nWidth = Match(m_nPos, MINUS);
    if (nWidth == 0)
        return 0;
    // The nearest character before it that is not a blank; a minus that
    // only blanks separate from the start of the text begins an operand.
    int i = m_nPos - 1;
    for (;;)
    {
        // Goes back to the start of a character, so that a trail byte is not compared as a
        // character of its own.
        while (i >= 0 && m_charStart[(size_t)i] == 0)
            i--;
        if (i < 0)
            return nWidth;
        if (Match(i, BLANK) == 0)
            break;
        i--;
    }
    return Match(i, BEFORE_UNARY) != 0 ? nWidth : 0;
}

// The length in bytes of the name at nPos, 0 when none begins there. Digits, ASCII or full-width,
// may continue a name but not begin it: 「MA5」 gives 3, 「5MA」 gives 0. An underscore ends a name.
int FormulaParser::NameLength(int nPos) const
{
    int i = nPos;
    for (;;)
    {
        const unsigned char c = At(i);
        const int nWidth = Width(i);
        if (nWidth == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && i > nPos)))
            i += 1;
        else if (nWidth == 2 && Match(i, BLANK) == 0 && !IsFullPunctuation(m_pText + i) &&
                 (i > nPos || Match(i, FULL_DIGIT_OR_POINT) == 0))
            i += 2;
        else
            break;
    }
    return i - nPos;
}

// Compares the whole name at nPos and not just its beginning, so 「ORDER」 is not taken for the word
// "OR".
int FormulaParser::MatchWord(int nPos, const char* pszWord1, const char* pszWord2) const
{
    const int nLen = NameLength(nPos);
    if (nLen == 0)
        return 0;
    CString strWord = NormalizeFormulaName(TextOf(nPos, nPos + nLen));
    return strWord == pszWord1 || strWord == pszWord2 ? nLen : 0;
}

// Returns -1 when the tree has been handed to m_expr, otherwise the position where parsing
// stopped; the same value goes to SetPosition. An empty text returns 0 and leaves the old tree
// alone, since ClearTree comes after that test.
int FormulaParser::ParseFormula()
{
    if (m_nLength == 0)
        return 0;
    CompileScope scope(&m_expr);
    m_expr.ClearTree();
    m_nPos = 0;
    m_nDepth = 0;
    FormulaNode* pTree = ParseStatements();
    SkipBlanks();
    if (!AtEnd())
    {
        // ParseStatements stops at the first thing it can't use, as at the second number of 「1 2」.
        // What is left over makes the whole formula fail.
        Report(FORMULA_ERR_UNRECOGNISED, m_nPos, m_nLength, Rest());
        FreeTree(pTree);
        pTree = NULL;
    }
    if (pTree != NULL && Failed())
    {
        // A tree with errors is no compiled formula.
        FreeTree(pTree);
        m_expr.ClearTree();
        m_expr.SetPosition(m_nPos);
        return m_nPos;
    }
    if (pTree != NULL)
    {
        // Covers a single statement after which the formula still has no variables. A tree headed
        // by FNODE_STATEMENTS is left out, as it stands for several statements and not for one
        // value.
        if (m_expr.GetVariables() == NULL && pTree->code != FNODE_STATEMENTS)
            RegisterAnonymousOutput(&m_expr, pTree);
        m_expr.SetRoot(pTree);
        m_expr.SetPosition(-1);
        return -1;
    }
    // A null tree also gets here after an error inside a statement or after left-over text, so
    // this report may follow a more specific one.
    Report(FORMULA_ERR_NO_STATEMENT, m_nPos, m_nLength, Rest());
    m_expr.ClearTree();
    m_expr.SetPosition(m_nPos);
    return m_nPos;
}

// Called once per statement, after it is complete and before the next one is parsed. Nothing is
// registered or evaluated once an error exists.
void FormulaParser::ProcessStatement(FormulaNode* pStatement)
{
    if (pStatement == NULL || pStatement->code == FNODE_STATEMENTS || Failed())
        return;
    if (!TreeContainsCode(pStatement, g_assignmentCodes, 2))
        RegisterAnonymousOutput(&m_expr, pStatement);
    // Only a list leaves something behind when it is evaluated now: its
    // further items are attached to the output before it.
    if (pStatement->code == FNODE_LIST)
    {
        m_expr.SetPosition(m_nPos);
        FormulaOperand context((DWORD)(FORMULA_OPERAND_STRICT | 0x2));
        m_expr.Evaluate(pStatement, &context);
    }
}

// Builds a tree that leans left: 「a;b;c」 becomes ((a;b);c). pLast is the newest statement that
// ProcessStatement has not had yet; it is handed over when its ";" is seen, or after the loop.
FormulaNode* FormulaParser::ParseStatements()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    FormulaNode* pTree = ParseList();
    if (pTree == NULL)
        return NULL;
    FormulaNode* pLast = pTree;
    for (;;)
    {
        SkipBlanks();
        const int nWidth = Match(m_nPos, SEMICOLON);
        if (nWidth == 0 || Failed())
            break;
        ProcessStatement(pLast);
        // Cleared so that after a closing ";" the call behind the loop doesn't process the same
        // statement twice.
        pLast = NULL;
        m_nPos += nWidth;
        FormulaNode* pNext = ParseList();
        pTree = MakeNode(FNODE_STATEMENTS, pTree, pNext);
        if (pTree == NULL || Failed())
        {
            FreeTree(pTree);
            return NULL;
        }
        // Nothing after the ";" is allowed at the end of the text: the node keeps a null right
        // child. In 「a;;b」 the loop also ends here, and ParseFormula reports the left-over 「;b」 as
        // unrecognised.
        if (pNext == NULL)
            break;
        pLast = pNext;
    }
    // The last statement, when no ";" closed it.
    ProcessStatement(pLast);
    if (Failed())
    {
        FreeTree(pTree);
        return NULL;
    }
    return pTree;
}

// Used for a statement and for what stands in parentheses or bars alike. Arguments 「(a,b,c)」
// therefore arrive as nested FNODE_LIST nodes, ((a,b),c), which CollectArguments takes apart
// later.
FormulaNode* FormulaParser::ParseList()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    FormulaNode* pLeft = ParseOutput();
    if (pLeft == NULL)
        return NULL;
    for (;;)
    {
        SkipBlanks();
        const int nWidth = Match(m_nPos, COMMA);
        if (nWidth == 0)
            break;
        m_nPos += nWidth;
        FormulaNode* pRight = ParseOutput();
        if (pRight == NULL)
        {
            if (!Failed())
                Report(FORMULA_ERR_AFTER_COMMA, m_nPos, m_nLength, CString((char)FNODE_LIST));
            FreeTree(pLeft);
            return NULL;
        }
        if ((pLeft = MakeNode(FNODE_LIST, pLeft, pRight)) == NULL)
            return NULL;
    }
    return pLeft;
}

// ParseOr returns either an ordinary expression, which is passed on as it is, or the marker leaf
// of a definition. With a marker the value is parsed next, and the result is a node of the
// marker's code with the marker on the left and the value on the right.
FormulaNode* FormulaParser::ParseOutput()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    FormulaNode* pFirst = ParseOr();
    if (!IsMarker(pFirst))
        return pFirst;
    const bool bAssign = pFirst->code == FNODE_ASSIGN;
    FormulaNode* pValue = ParseOr();
    if (pValue == NULL)
    {
        if (!Failed())
            Report(bAssign ? FORMULA_ERR_AFTER_ASSIGN : FORMULA_ERR_AFTER_OUTPUT, m_nPos, m_nLength,
                   bAssign ? ":=" : ":");
        FreeTree(pFirst);
        return NULL;
    }
    FormulaNode* pStatement = MakeNode(pFirst->code, pFirst, pValue);
    if (pStatement == NULL)
        return NULL;
    // The definition takes effect now, so that later statements know the name.
    m_expr.SetPosition(m_nPos);
    // The flag is set just for the evaluation made during parsing and is gone again when the node
    // enters the tree.
    pStatement->flags |= FNODE_EVALUATING;
    m_expr.Evaluate(pStatement, NULL);
    pStatement->flags &= (BYTE)~FNODE_EVALUATING;
    return pStatement;
}

// One precedence level: pfnOperand parses the next tighter level and pfnOperator looks for this
// level's operators, width 0 meaning none. The result so far becomes the left child each time, so
// 「10-4-3」 is (10-4)-3 = 3. A missing first operand is returned as null without a report, as the
// caller may allow it; one missing after an operator is an error.
FormulaNode* FormulaParser::ParseLeftAssociative(FormulaNode* (FormulaParser::*pfnOperand)(),
                                                 BinaryOperator (FormulaParser::*pfnOperator)() const)
{
    if (Failed())
        return NULL;
    SkipBlanks();
    FormulaNode* pLeft = (this->*pfnOperand)();
    if (pLeft == NULL)
        return NULL;
    for (;;)
    {
        SkipBlanks();
        const BinaryOperator op = (this->*pfnOperator)();
        if (op.nWidth == 0)
            break;
        m_nPos += op.nWidth;
        FormulaNode* pRight = (this->*pfnOperand)();
        if (pRight == NULL)
        {
            if (!Failed())
                Report(op.nError, m_nPos, m_nLength, op.strDetail);
            FreeTree(pLeft);
            return NULL;
        }
        if ((pLeft = MakeNode(op.nCode, pLeft, pRight)) == NULL)
            return NULL;
    }
    return pLeft;
}

// A single bar is not an operator here, as it may close an absolute value. Two adjacent bars are
// taken as OR even inside one: 「|a||b|」 is the absolute value of a OR b.
FormulaParser::BinaryOperator FormulaParser::MatchOr() const
{
    // Two bars, or the word.
    int nWidth = 0;
    const int nBar = Match(m_nPos, BAR);
    if (nBar != 0 && Match(m_nPos + nBar, BAR) != 0)
        nWidth = nBar + Match(m_nPos + nBar, BAR);
    else
        nWidth = MatchWord(m_nPos, "OR", "或");
    return BinaryOperator{nWidth, FNODE_OR, FORMULA_ERR_AFTER_OR, "||"};
}

FormulaParser::BinaryOperator FormulaParser::MatchAnd() const
{
    const int nWidth = At(m_nPos) == '&' && At(m_nPos + 1) == '&' ? 2 : MatchWord(m_nPos, "AND", "并且");
    return BinaryOperator{nWidth, FNODE_AND, FORMULA_ERR_AFTER_AND, "&&"};
}

// The second character must follow directly, because no blanks are skipped in between: 「< =」 is
// "<" with its operand missing. 「<>」 and 「!=」 both give FNODE_NE, and 「==」 is the same as 「=」.
FormulaParser::BinaryOperator FormulaParser::MatchRelation() const
{
    // A first character "<", ">", "=" or "!"; a second "=" or ">" belongs
    // to the operator.
    int nFirst = 0;
    char chFirst = 0;
    if ((nFirst = Match(m_nPos, LESS)) != 0)
        chFirst = '<';
    else if ((nFirst = Match(m_nPos, GREATER)) != 0)
        chFirst = '>';
    else if ((nFirst = Match(m_nPos, EQUALS)) != 0)
        chFirst = '=';
    else if ((nFirst = Match(m_nPos, NOT)) != 0)
        chFirst = '!';
    if (chFirst == 0)
        return BinaryOperator{0, 0, 0, CString()};
    int nSecond = 0;
    char chSecond = 0;
    if ((nSecond = Match(m_nPos + nFirst, EQUALS)) != 0)
        chSecond = '=';
    else if ((nSecond = Match(m_nPos + nFirst, GREATER)) != 0)
        chSecond = '>';
    int nCode = 0;
    switch (chFirst)
    {
    case '<': nCode = chSecond == '=' ? FNODE_LE : chSecond == '>' ? FNODE_NE : FNODE_LT; break;
    case '>': nCode = chSecond == '=' ? FNODE_GE : FNODE_GT; break;
    case '=': nCode = FNODE_EQ; break;
    // A "!" without "=" behind it still counts as an operator with a width, but it carries the
    // code FNODE_OPERATOR_ERROR.
    default: nCode = chSecond == '=' ? FNODE_NE : FNODE_OPERATOR_ERROR; break;
    }
    return BinaryOperator{nFirst + nSecond, nCode, FORMULA_ERR_AFTER_RELATION, CString((char)nCode)};
}

FormulaParser::BinaryOperator FormulaParser::MatchPlusMinus() const
{
    int nWidth = 0;
    if ((nWidth = Match(m_nPos, PLUS)) != 0)
        return BinaryOperator{nWidth, FNODE_ADD, FORMULA_ERR_AFTER_PLUS, "+"};
    nWidth = Match(m_nPos, MINUS);
    return BinaryOperator{nWidth, FNODE_SUB, FORMULA_ERR_AFTER_MINUS, "-"};
}

FormulaParser::BinaryOperator FormulaParser::MatchTimesDivide() const
{
    int nWidth = 0;
    if ((nWidth = Match(m_nPos, TIMES)) != 0)
        return BinaryOperator{nWidth, FNODE_MUL, FORMULA_ERR_AFTER_TIMES, "*"};
    nWidth = Match(m_nPos, DIVIDE);
    return BinaryOperator{nWidth, FNODE_DIV, FORMULA_ERR_AFTER_DIVIDE, "/"};
}

FormulaParser::BinaryOperator FormulaParser::MatchPower() const
{
    return BinaryOperator{Match(m_nPos, POWER), FNODE_POW, FORMULA_ERR_AFTER_POWER, "^"};
}

FormulaNode* FormulaParser::ParseOr()
{
    return ParseLeftAssociative(&FormulaParser::ParseAnd, &FormulaParser::MatchOr);
}

FormulaNode* FormulaParser::ParseAnd()
{
    return ParseLeftAssociative(&FormulaParser::ParseComparison, &FormulaParser::MatchAnd);
}

// Equality and order relations share one level, so 「a=b<c」 is (a=b)<c.
FormulaNode* FormulaParser::ParseComparison()
{
    return ParseLeftAssociative(&FormulaParser::ParseSum, &FormulaParser::MatchRelation);
}

FormulaNode* FormulaParser::ParseSum()
{
    return ParseLeftAssociative(&FormulaParser::ParseProduct, &FormulaParser::MatchPlusMinus);
}

FormulaNode* FormulaParser::ParseProduct()
{
    return ParseLeftAssociative(&FormulaParser::ParsePower, &FormulaParser::MatchTimesDivide);
}

FormulaNode* FormulaParser::ParsePower()
{
    // Left-associative like the others: 「2^3^2」 is 64.
    return ParseLeftAssociative(&FormulaParser::ParseNot, &FormulaParser::MatchPower);
}

// Binds tighter than any two-operand operator: 「!a>b」 is (!a)>b. It calls itself for 「!!a」, and
// Enter() limits how deep that goes.
FormulaNode* FormulaParser::ParseNot()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    const int nWidth = Match(m_nPos, NOT);
    if (nWidth == 0)
        return ParsePrimary();
    if (!Enter())
        return NULL;
    m_nPos += nWidth;
    FormulaNode* pOperand = ParseNot();
    m_nDepth--;
    if (pOperand == NULL)
    {
        if (!Failed())
            Report(FORMULA_ERR_AFTER_NOT, m_nPos, m_nLength, "!");
        return NULL;
    }
    // The operand goes to the right child, where UnaryOperandNode looks for it; the other unary
    // nodes built here use the left one.
    return MakeNode(FNODE_NOT, NULL, pOperand);
}

// Parses one operand: a signed one, one in parentheses, an absolute value, or a name or constant.
// It also reads the arguments of functions and references, which is why 「SIN(0)+1」 adds 1 to the
// sine and doesn't pass the sum to it.
FormulaNode* FormulaParser::ParsePrimary()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    int nWidth = 0;
    if ((nWidth = IsUnaryMinus()) != 0)
    {
        // A sign negates its own operand: 「-2+3」 is 1, 「2*-3」 is -6.
        if (!Enter())
            return NULL;
        m_nPos += nWidth;
        // A power binds tighter than the sign, a product doesn't: 「-2^2」 is -(2^2) = -4, and
        // 「-2*3」 is (-2)*3.
        FormulaNode* pOperand = ParsePower();
        m_nDepth--;
        if (pOperand == NULL)
            return NULL;
        return MakeNode(FNODE_MUL, NewNumber(-1.0), pOperand);
    }
    if ((nWidth = Match(m_nPos, OPEN)) != 0)
    {
        if (!Enter())
            return NULL;
        m_nPos += nWidth;
        // Parentheses leave no node of their own. Their content is returned directly, a comma list
        // included.
        FormulaNode* pInner = ParseList();
        m_nDepth--;
        if (pInner == NULL)
            return NULL;
        SkipBlanks();
        if ((nWidth = Match(m_nPos, CLOSE)) == 0)
        {
            if (!Failed())
                Report(FORMULA_ERR_CLOSE_PAREN, m_nPos, m_nLength, "(");
            FreeTree(pInner);
            return NULL;
        }
        m_nPos += nWidth;
        return pInner;
    }
    // A bar directly followed by another doesn't open an absolute value, so nested ones need a
    // blank between the bars: 「| |a|-1|」.
    if ((nWidth = Match(m_nPos, BAR)) != 0 && Match(m_nPos + nWidth, BAR) == 0)
    {
        if (!Enter())
            return NULL;
        m_nPos += nWidth;
        FormulaNode* pInner = ParseList();
        m_nDepth--;
        if (pInner == NULL)
            return NULL;
        SkipBlanks();
        if ((nWidth = Match(m_nPos, BAR)) == 0)
        {
            if (!Failed())
                Report(FORMULA_ERR_CLOSE_BAR, m_nPos, m_nLength, "|");
            FreeTree(pInner);
            return NULL;
        }
        m_nPos += nWidth;
        return MakeNode(FNODE_ABS, pInner, NULL);
    }
    return ParseNameOrConstant();
}

// Chooses by the first character. Where none of the kinds begins, as at an operator or the end, it
// returns null without a report and leaves the judgement to the caller.
FormulaNode* FormulaParser::ParseNameOrConstant()
{
    if (Failed())
        return NULL;
    SkipBlanks();
    const unsigned char c = At(m_nPos);
    if ((c >= '0' && c <= '9') || c == '.' || Match(m_nPos, FULL_DIGIT_OR_POINT) != 0)
        return ParseNumber();
    if (Match(m_nPos, SINGLE_QUOTE) != 0)
        return ParseLiteral();
    if (Match(m_nPos, DOUBLE_QUOTE) != 0)
        return ParseReference();
    if (NameLength(m_nPos) > 0)
        return ParseName();
    return NULL;
}

// Reads digits and points only. A sign is dealt with in ParsePrimary, and there is no exponent
// form: in 「1E5」 the number ends before the "E".
FormulaNode* FormulaParser::ParseNumber()
{
    const int nStart = m_nPos;
    CString strNumber;
    for (;;)
    {
        const unsigned char c = At(m_nPos);
        int nWidth = 0;
        if ((c >= '0' && c <= '9') || c == '.')
        {
            strNumber += (char)c;
            m_nPos++;
        }
        else if ((nWidth = Match(m_nPos, FULL_DIGIT_OR_POINT)) != 0)
        {
            strNumber += NormalizeFormulaName(TextOf(m_nPos, m_nPos + nWidth));
            m_nPos += nWidth;
        }
        else
            break;
    }
    // Kept before the blanks are skipped, so that the reported range covers just the number.
    const int nEnd = m_nPos;
    SkipBlanks();
    // A number before a colon, as in 「5:CLOSE」, would be a definition whose name begins with a
    // digit.
    if (Match(m_nPos, COLON) != 0)
    {
        CString strDetail;
        strDetail.Format("\" %s \"为非法字符! (\" %s \"前面必须有字母)", (LPCSTR)strNumber, (LPCSTR)strNumber);
        Report(FORMULA_ERR_ARGUMENTS, nStart, nEnd, strDetail);
        return NULL;
    }
    // atof stops at a second point, so 「1.2.3」 is consumed as a whole and has the value 1.2.
    return NewNumber(atof(strNumber));
}

// The text between the quotes is kept exactly as written, without escapes. With no closing quote
// it returns null and leaves the position at the opening one.
FormulaNode* FormulaParser::ParseLiteral()
{
    const int nOpen = Match(m_nPos, SINGLE_QUOTE);
    int i = m_nPos + nOpen;
    while (i < m_nLength && m_pText[i] != '\0' && Match(i, SINGLE_QUOTE) == 0)
        i += Width(i);
    const int nClose = Match(i, SINGLE_QUOTE);
    if (nClose == 0)
        return NULL;
    // Literals and names share the code FNODE_NAME; the flag FNODE_LITERAL is what tells them
    // apart.
    FormulaNode* pNode = NewTextNode(FNODE_NAME, TextOf(m_nPos + nOpen, i), FNODE_LITERAL);
    m_nPos = i + nClose;
    return pNode;
}

// strRaw, the spelling in the source, goes into the nodes and error texts, while strKey, the
// normalized one, is used for comparing and for the lookup.
FormulaNode* FormulaParser::ParseName()
{
    const int nStart = m_nPos;
    const int nLength = NameLength(m_nPos);
    const CString strRaw = TextOf(nStart, nStart + nLength);
    const CString strKey = NormalizeFormulaNameTrim(strRaw);
    // The position has not moved yet, so the operator word stays for MatchAnd or MatchOr. Without
    // this, the search for an argument after CLOSE in 「CLOSE AND x」 would take "AND" for a name.
    if (strKey == "AND" || strKey == "OR" || strKey == "并且" || strKey == "或")
        return NULL;
    m_nPos += nLength;
    const int nEnd = m_nPos;

    // Definitions: name ":=" and name ":".
    SkipBlanks();
    // Has to come before the lookups, since a name being defined is not known yet and would be
    // reported as unknown. Blanks are allowed before the colon and between ":" and "=".
    int nWidth = Match(m_nPos, COLON);
    if (nWidth != 0)
    {
        m_nPos += nWidth;
        SkipBlanks();
        if ((nWidth = Match(m_nPos, EQUALS)) != 0)
        {
            m_nPos += nWidth;
            return NewTextNode(FNODE_ASSIGN, strRaw);
        }
        return NewTextNode(FNODE_OUTPUT, strRaw);
    }
    // Gives back the blanks that were skipped in the search for a colon.
    m_nPos = nEnd;

    // Tested before FindName, so inside an expression these words stand for the math node even if
    // something else has the same name.
    for (int i = 0; i < (int)(sizeof(MATH_NAMES) / sizeof(MATH_NAMES[0])); i++)
    {
        if (strKey == MATH_NAMES[i])
        {
            FormulaNode* pArgument = ParsePrimary();
            if (Failed())
            {
                FreeTree(pArgument);
                return NULL;
            }
            return MakeNode(MATH_CODES[i], pArgument, NULL);
        }
    }

    short nKind = FORMULA_FOUND_NONE;
    // For anything but a function the lookup just proves that the name exists; the node keeps the
    // text and not the object found.
    CObject* pFound = m_expr.FindName(strKey, &nKind, -1);
    if (pFound == NULL)
    {
        Report(FORMULA_ERR_UNKNOWN_NAME, nStart, nEnd, strRaw);
        return NULL;
    }
    if (nKind == FORMULA_FOUND_FUNCTION)
    {
        CFunExpresion* pFunction = DYNAMIC_DOWNCAST(CFunExpresion, pFound);
        if (pFunction != NULL)
            return BuildCall(pFunction, strKey, nStart, nEnd, false, CString(), 0, CString());
    }
    return NewTextNode(FNODE_NAME, strRaw);
}

// Shared by plain calls and quoted ones. Arguments are the one primary after the name, normally a
// list in parentheses. The record points at the argument nodes, while the tree owns them.
FormulaNode* FormulaParser::BuildCall(CFunExpresion* pFunction, const CString& strName, int nStart, int nEnd,
                                      bool bSwitch, const CString& strCode, int nPeriod, const CString& strSwitchText)
{
    FormulaNode* pArgs = ParsePrimary();
    if (Failed())
    {
        FreeTree(pArgs);
        return NULL;
    }
    FormulaCallRecord* pRecord = new FormulaCallRecord(pFunction);
    const bool bVariable = (pFunction->GetValueFlags() & FORMULA_VALUE_VARARGS) != 0;
    const int nDeclared = pFunction->GetParamCount();
    // With one declared parameter the whole primary is the argument and is not split, even if it
    // is a list. A function without parameters that is followed by an operand gets a count of 1
    // here and fails the test below.
    if (bVariable || nDeclared > 1)
        CollectArguments(pArgs, pRecord->params);
    else if (pArgs != NULL)
        pRecord->params->Add(pArgs);
    const int nCount = pRecord->params->GetCount();
    // A function with variable arguments takes nDeclared as its minimum; the others need exactly
    // that many.
    if (bVariable ? nCount < nDeclared : nCount != nDeclared)
    {
        CString strDetail;
        strDetail.Format("\" %s \"函数参数错误! %s", (LPCSTR)strName, (LPCSTR)pFunction->GetHelp());
        Report(FORMULA_ERR_ARGUMENTS, nStart, nEnd, strDetail);
        // Both have to be released, as deleting the record frees its list but not the argument
        // nodes in it.
        delete pRecord;
        FreeTree(pArgs);
        return NULL;
    }
    FormulaNode* pCall = NewTextNode(FNODE_CALL, pFunction->GetName().IsEmpty() ? strName : pFunction->GetName(),
                                     FNODE_OWNS_CALL);
    pCall->data = pRecord;
    if (!bSwitch)
    {
        pCall->left = pArgs;
        UpdateHeight(pCall);
        return pCall;
    }
    // With a switch the arguments hang below the switch node and the call becomes its right child.
    // The call's own left child stays null, so the arguments have one parent and are freed once;
    // the call still reaches them through its record.
    FormulaNode* pSwitch = NewTextNode(FNODE_SWITCH, strSwitchText, FNODE_OWNS_HOLDER);
    pSwitch->data = new FormulaSourceSwitch(strCode, nPeriod);
    pSwitch->left = pArgs;
    pSwitch->right = pCall;
    UpdateHeight(pSwitch);
    return pSwitch;
}

// Reads a quoted reference such as 「"CC$AA.BB#P"」: code CC, name AA, line BB and period P, most
// parts being optional. It is then resolved to a call, a plain name or a formula instance.
FormulaNode* FormulaParser::ParseReference()
{
    const int nStart = m_nPos;
    const int nOpen = Match(m_nPos, DOUBLE_QUOTE);
    int i = m_nPos + nOpen;
    while (i < m_nLength && m_pText[i] != '\0' && Match(i, DOUBLE_QUOTE) == 0)
        i += Width(i);
    const int nClose = Match(i, DOUBLE_QUOTE);
    if (nClose == 0)
    {
        Report(FORMULA_ERR_REFERENCE_QUOTE, nStart, i, TextOf(nStart, i));
        // Moves behind the unclosed text, so that the parser doesn't start on the same quote
        // again.
        m_nPos = i;
        return NULL;
    }
    const int nInner = nStart + nOpen;
    const int nInnerEnd = i;
    m_nPos = i + nClose;
    const int nEnd = m_nPos;

    // The pieces, each read by the separator that follows it.
    int nKind = 0;
    bool bKindWord = false;
    bool bFun = false;
    CString strName, strLine, strCode, strPeriodText;
    int nPeriod = 0;
    char chBefore = 0;
    int nPieceStart = nInner;
    // Cuts the text at ".", "$" and "#", with 'E' standing for its end. In 「CC$AA.BB#P」 the "$"
    // makes CC the code, the "." makes AA the name, the "#" makes BB the line, and P at the end is
    // the period because of the "#" before it. Without "$", a third plain piece is the code:
    // 「AA.BB.CC」.
    for (int p = nInner;;)
    {
        char chSeparator = 0;
        int nWidth = 0;
        if (p >= nInnerEnd)
            chSeparator = 'E';
        else if ((nWidth = Match(p, POINT_FORMS)) != 0)
            chSeparator = '.';
        else if ((nWidth = Match(p, DOLLAR)) != 0)
            chSeparator = '$';
        else if ((nWidth = Match(p, HASH)) != 0)
            chSeparator = '#';
        if (chSeparator == 0)
        {
            p += Width(p);
            continue;
        }
        const CString strRawPiece = TextOf(nPieceStart, p);
        const CString strPiece = NormalizeFormulaNameTrim(strRawPiece);
        // Tested first, because what follows a "#" is a period whichever separator ends it.
        if (chBefore == '#')
        {
            nPeriod = GetPeriodCode(strPiece);
            if (nPeriod == 9)
            {
                Report(FORMULA_ERR_PERIOD, nStart, nEnd, strPiece);
                return NULL;
            }
            strPeriodText = strPiece;
        }
        else if (chSeparator == '.')
        {
            if (strPiece == "TECH" || strPiece == "SYSTEM" || strPiece == "EXPLORER" || strPiece == "KCOLOR")
            {
                nKind = strPiece == "TECH" ? 1 : strPiece == "SYSTEM" ? 4 : strPiece == "EXPLORER" ? 2 : 8;
                bKindWord = true;
            }
            else if (strPiece == "FUN")
                bFun = true;
            else if (strName.IsEmpty())
                strName = strPiece;
            else
                strLine = strPiece;
        }
        else if (chSeparator == '$')
            strCode = strPiece;
        else if (chSeparator == '#')
        {
            if (strName.IsEmpty())
                strName = strPiece;
            else
                strLine = strPiece;
        }
        else if (strName.IsEmpty())
            strName = strPiece;
        else if (strLine.IsEmpty())
            strLine = strPiece;
        else
            strCode = strPiece;
        if (chSeparator == 'E')
            break;
        chBefore = chSeparator;
        p += nWidth;
        nPieceStart = p;
    }

    // The switch names the last "$" or "#" part; both parts count.
    const CString strSwitchText = !strPeriodText.IsEmpty() ? strPeriodText : strCode;
    const bool bSwitch = !strCode.IsEmpty() || nPeriod != 0;
    short nFound = FORMULA_FOUND_NONE;
    CObject* pFound = NULL;
    // FUN, or a code without a kind word, searches with -1, the same as ParseName does. Otherwise
    // the kind word limits the search, and without one the kind is FORMULA_KIND_TECH.
    if (bFun || (!strCode.IsEmpty() && !bKindWord))
        pFound = m_expr.FindName(strName, &nFound, -1);
    else
        pFound = m_expr.FindName(strName, &nFound, bKindWord ? nKind : FORMULA_KIND_TECH);
    if (pFound == NULL || strName.IsEmpty())
    {
        Report(FORMULA_ERR_UNKNOWN_NAME, nStart, nEnd, strName);
        return NULL;
    }
    if (nFound == FORMULA_FOUND_FUNCTION)
    {
        CFunExpresion* pFunction = DYNAMIC_DOWNCAST(CFunExpresion, pFound);
        if (pFunction != NULL)
            return BuildCall(pFunction, strName, nStart, nEnd, bSwitch, strCode, nPeriod, strSwitchText);
    }
    if (nFound != FORMULA_FOUND_FORMULA)
        return NewTextNode(FNODE_NAME, strName);
    return BindReference(pFound, strName, strLine, strCode, nPeriod, strSwitchText, nStart, nEnd);
}

// Builds the node for a use of another formula. The formula found is used to check the line name
// and the parameters; the node gets an instance of its own, made for these arguments.
FormulaNode* FormulaParser::BindReference(CObject* pFound, const CString& strName, const CString& strLine,
                                          const CString& strCode, int nPeriod, const CString& strSwitchText,
                                          int nStart, int nEnd)
{
    CExpValue* pItem = DYNAMIC_DOWNCAST(CExpValue, pFound);
    CExpression* pReferenced = NULL;
    // A formula that is still being compiled is refused, so 「A」 referring to 「B」 that refers back
    // to 「A」 ends in an error and not in endless compiling. With the stack full a CompileScope
    // could no longer record the formula, so references are refused then too.
    if (pItem != NULL && pItem->GetFormula() != NULL && !IsCompiling(pItem->GetFormula()) &&
        t_nCompiling < MAX_COMPILES)
        pReferenced = pItem->GetCompiledExpression();
    if (pReferenced == NULL)
    {
        CString strDetail;
        strDetail.Format("公式\" %s \"里有错误,具体到\" %s \"查看! ", (LPCSTR)strName, (LPCSTR)strName);
        Report(FORMULA_ERR_REFERENCE, nStart, nEnd, strDetail);
        return NULL;
    }
    if (!strLine.IsEmpty() &&
        (pReferenced->GetVariables() == NULL || pReferenced->GetVariables()->LookupNameMap(strLine) == NULL))
    {
        CString strDetail;
        strDetail.Format("公式\" %s \"里无\" %s \"变量! %s", (LPCSTR)strName, (LPCSTR)strLine,
                         (LPCSTR)pReferenced->GetDescription());
        Report(FORMULA_ERR_REFERENCE, nStart, nEnd, strDetail);
        return NULL;
    }
    // Parsed after the checks above, so a bad name or line is reported before any argument is
    // read.
    FormulaNode* pArgs = ParsePrimary();
    if (Failed())
    {
        FreeTree(pArgs);
        return NULL;
    }
    FormulaParamList* pParams = NULL;
    if (pArgs != NULL)
    {
        pParams = new FormulaParamList;
        // A formula without parameters gets an empty list; the argument nodes still go into the
        // tree.
        if (pReferenced->GetParamCount() > 0)
            CollectArguments(pArgs, pParams);
    }
    FormulaReferenceRecord* pRecord = new FormulaReferenceRecord;
    pRecord->referenced = pReferenced;
    pRecord->lineName = strLine;
    pRecord->params = pParams;
    CExpValue* pInstance = new CExpValue;
    CExpression* pFormula = new CExpression;
    pInstance->SetValuePtr(pFormula);
    pFormula->SetName(strName);
    pFormula->Instantiate(&m_expr, pRecord);
    pRecord->instance = pInstance;
    // These two fields serve Instantiate alone. They are cleared before the list is deleted, so
    // the record that stays with the node holds no dangling pointer.
    pRecord->referenced = NULL;
    pRecord->params = NULL;
    delete pParams;

    // The arguments are not yet attached to a node here, so they are freed apart from the record.
    if (pInstance->GetCompiledExpression() == NULL)
    {
        delete pRecord;
        FreeTree(pArgs);
        Report(FORMULA_ERR_REFERENCE, nStart, nEnd, " 公式引用失败! ");
        return NULL;
    }
    FormulaNode* pNode = NewTextNode(FNODE_REFERENCE, strName, FNODE_OWNS_REFERENCE);
    pNode->data = pRecord;
    pNode->left = pArgs;
    // The switch is the right child of the reference here, unlike in BuildCall, where the switch
    // is on top.
    if (!strCode.IsEmpty() || nPeriod != 0)
    {
        FormulaNode* pSwitch = NewTextNode(FNODE_SWITCH, strSwitchText, FNODE_OWNS_HOLDER);
        pSwitch->data = new FormulaSourceSwitch(strCode, nPeriod);
        pNode->right = pSwitch;
    }
    UpdateHeight(pNode);
    return pNode;
}

// Gives a statement without a name a variable of its own in pExpr, flagged as output and
// anonymous.
void RegisterAnonymousOutput(CExpression* pExpr, FormulaNode* pTree)
{
    if (pExpr == NULL || pTree == NULL)
        return;
    // The child expression gets a copy because pTree remains part of the formula's own tree.
    FormulaNode* pCopy = CopyTree(pTree);
    if (pCopy == NULL)
    {
        ReportFormulaError(FORMULA_ERR_COPY_FAILED);
        return;
    }
    CExpression* pChild = new CExpression;
    pChild->AttachAsChild(pExpr, pCopy);
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pChild);
    pValue->AddValueFlags(FORMULA_VALUE_OUTPUT | FORMULA_VALUE_ANONYMOUS);
    CString strName = "NONE";
    FormulaLineMap* pVariables = pExpr->GetVariables();
    // Takes the first free name: "NONE", then "NONE(1)", "NONE(2)" and so on. With no variables
    // yet, "NONE" is used directly.
    for (int i = 1; pVariables != NULL && pVariables->LookupNameMap(strName) != NULL; i++)
        strName.Format("%s(%i)", "NONE", i);
    pExpr->AddVariable(strName, pValue);
}
