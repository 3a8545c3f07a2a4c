// FormulaParser: the compiler of the formula language. It reads a
// formula's source once from left to right (recursive descent, one level
// per precedence) and builds the formula's syntax tree; names are resolved
// against the formula's names and the engine's tables as they are read,
// and assignments and outputs define their names while they are parsed.
// The state (source and position) is the formula's own.
//
// Texts come from users and imported files: the parser never reads past
// the text, bounds its nesting and the height of the trees it builds, and
// reports every problem to the error list instead of failing.
#pragma once
#include "fw/afx.h"
#include <vector>

class CExpression;
class CFunExpresion;
struct FormulaNode;

// The deepest nesting of brackets, bars, signs and negations.
const int FORMULA_MAX_NESTING = 100;

class FormulaParser
{
public:
    explicit FormulaParser(CExpression& expr);

    // -1 when a tree was built (the formula's root, position -1);
    // otherwise the position where parsing stopped (0 for an empty source).
    int ParseFormula();

private:
    FormulaNode* ParseStatements();
    FormulaNode* ParseList();
    FormulaNode* ParseOutput();
    FormulaNode* ParseOr();
    FormulaNode* ParseAnd();
    FormulaNode* ParseComparison();
    FormulaNode* ParseSum();
    FormulaNode* ParseProduct();
    FormulaNode* ParsePower();
    FormulaNode* ParseNot();

    // An operator of a left-associative level: its width (0: none), node
    // code, and the error and detail when its right side is missing.
    struct BinaryOperator
    {
        int nWidth;
        int nCode;
        int nError;
        CString strDetail;
    };
    // operand ( operator operand )*, combined from the left.
    FormulaNode* ParseLeftAssociative(FormulaNode* (FormulaParser::*pfnOperand)(),
                                      BinaryOperator (FormulaParser::*pfnOperator)() const);
    BinaryOperator MatchOr() const;
    BinaryOperator MatchAnd() const;
    BinaryOperator MatchRelation() const;
    BinaryOperator MatchPlusMinus() const;
    BinaryOperator MatchTimesDivide() const;
    BinaryOperator MatchPower() const;
    FormulaNode* ParsePrimary();
    FormulaNode* ParseNameOrConstant();
    FormulaNode* ParseNumber();
    FormulaNode* ParseLiteral();
    FormulaNode* ParseName();
    FormulaNode* ParseReference();
    FormulaNode* BuildCall(CFunExpresion* pFunction, const CString& strName, int nStart, int nEnd, bool bSwitch,
                           const CString& strCode, int nPeriod, const CString& strSwitchText);
    FormulaNode* BindReference(CObject* pFound, const CString& strName, const CString& strLine,
                               const CString& strCode, int nPeriod, const CString& strSwitchText, int nStart,
                               int nEnd);

    // Registers a finished statement without a name as an anonymous output
    // and lets a list statement attach its items.
    void ProcessStatement(FormulaNode* pStatement);

    void SkipBlanks();
    int IsUnaryMinus() const;
    // Width of the character at the position when it is one of the forms.
    int Match(int nPos, const char* const* ppForms) const;
    int MatchWord(int nPos, const char* pszWord1, const char* pszWord2) const;
    int NameLength(int nPos) const;
    bool AtEnd() const { return m_nPos >= m_nLength || m_pText[m_nPos] == '\0'; }
    unsigned char At(int i) const { return i >= 0 && i < m_nLength ? (unsigned char)m_pText[i] : 0; }
    int Width(int i) const;
    CString Rest() const;
    CString TextOf(int nStart, int nEnd) const;
    // A new node of the code over two subtrees; null (both freed, -1002
    // reported) when it would be higher than the evaluator allows.
    FormulaNode* MakeNode(int nCode, FormulaNode* pLeft, FormulaNode* pRight);
    void Report(int nCode, int nStart, int nEnd, LPCSTR lpszDetail = NULL);
    bool Failed() const;
    // Enters one nesting level; false (reported) beyond the limit.
    bool Enter();

    CExpression& m_expr;
    CString m_strText;     // the source as compiled
    const char* m_pText;
    int m_nLength;
    int m_nPos;
    int m_nDepth;
    std::vector<unsigned char> m_charStart;   // 1 where a character begins
};

// Registers the tree (copied) as an anonymous output of the formula under
// the first free name of NONE, NONE(1), NONE(2), ...
void RegisterAnonymousOutput(CExpression* pExpr, FormulaNode* pTree);
