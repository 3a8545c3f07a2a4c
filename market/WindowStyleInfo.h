// WindowStyleInfo: one page style as windowstyle.ini describes it.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

struct WindowStyleInfo
{
    WindowStyleInfo() : m_nIndexBar(0) { memset(&m_defaultStock, 0, sizeof(m_defaultStock)); }

    CString m_strName;           // the style's section name
    CString m_strColorTemplate;  // [页面风格] 配色模板: one for all styles
    CString m_strHotKeyTemplate; // 快键模板
    CString m_strDefaultPage;    // 默认页面
    StockKey m_defaultStock;     // 默认股票; all zero when missing
    short m_nIndexBar;           // 指数条
};
