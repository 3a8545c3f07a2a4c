// CDlgPhaseSort: "阶段排序" (template 398), the parameters of an interval
// ranking: begin and end date, the ranking kind (a radio; 用户自定义 asks
// the formula manager's chooser for a formula), the stock range and the
// precise ex-rights switch. OK hands them to the active page frame as a
// PhaseSortParam with "Compile Data" 70.
//
// The range is one program-wide list of TextIdPair* (GetRangeList): the
// opener may preset it, the range dialog reads it ("Compile Data" 3) and
// replaces it (1), and it is emptied after OK and freed with the dialog.
#pragma once
#include "controls/PimBaseDialog.h"
#include "base/FormulaDllMessage.h"
#include "fw/afxcmn.h"
#include "fw/afxcoll.h"

class CExpression;

// Ranking kinds (the commands of the interval report).
enum
{
    PHASE_KIND_CHANGE = 29913,
    PHASE_KIND_TURNOVER = 29914,
    PHASE_KIND_VOLUME_RATIO = 29915,
    PHASE_KIND_AMPLITUDE = 29916,
    PHASE_KIND_USER_FORMULA = 29917,
};

// The formula manager's chooser operation.
const int FORMULA_CHOOSER_OPERATION = 2049;

class CDlgPhaseSort : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDlgPhaseSort)
public:
    explicit CDlgPhaseSort(CWnd* pParent = NULL);
    virtual ~CDlgPhaseSort();

    // The program-wide range list, made on first use.
    static CPtrArray* GetRangeList();
    // Deletes the entries of the list (the list stays).
    static void EmptyRangeList();

    void SetTimes(const CTime& begin, const CTime& end)
    {
        m_timeBegin = begin;
        m_timeEnd = end;
    }
    int GetKindIndex() const { return m_nKind; }
    CExpression* GetFormula() const { return m_pFormula; }
    // The kind of the checked radio (29913 for 成交额 and unknown ones).
    long GetKindCommand() const;
    // A short key of a ranking index; no operation uses it.
    static CString GetKindKey(int nIndex);

    virtual BOOL OnInitDialog();

protected:
    CDateTimeCtrl m_beginPicker;
    CDateTimeCtrl m_endPicker;
    CStatic m_rangeText;
    CStatic m_formulaText;
    int m_nKind;
    int m_nPreviousKind;
    FormulaDllMessage m_formulaRequest;
    CTime m_timeBegin;
    CTime m_timeEnd;
    void* m_pReserved;
    CExpression* m_pFormula;

    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();

    // The names of the list joined by ","; with bCopy the entries are also
    // appended to the range list as copies.
    void ShowRangeText(const CPtrArray* pList, BOOL bCopy);
    void ChooseFormula();
    void PresetPageRange();
    static long PickerDate(CDateTimeCtrl& picker);

    afx_msg void OnKindChanged();
    afx_msg void OnSelectRange();
    afx_msg LRESULT OnCalcMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
