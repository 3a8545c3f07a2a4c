// The finance graphics page's export to a picture file.
#include "chart/finance/KqGraphicFinanceView.h"
#include "controls/DataOutput.h"

// Returns 0 when the dialog is cancelled, the path is empty, the question is not answered Yes or
// the picture cannot be written. Whether the path already exists changes only the wording of the
// question.
int CKqGraphicFinanceView::ExportFile()
{
    CDataOutput dlg(this, DATAOUTPUT_PICTURE);
    if (dlg.DoModal() != IDOK || dlg.m_strFilePath.IsEmpty())
        return 0;
    const CString strPath = dlg.m_strFilePath;
    CString strQuestion;
    if (::GetFileAttributesA(strPath) != INVALID_FILE_ATTRIBUTES)
        strQuestion.Format("文件：%s已存在，确定要覆盖吗？", (LPCSTR)strPath);
    else
        strQuestion.Format("确定输出文件到：%s吗？", (LPCSTR)strPath);
    if (MessageBox(strQuestion, "确认提示", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return 0;
    return SaveAsBitmap(strPath, GetParent()) ? 1 : 0;
}
