/*
 * Start sends one request per security and notes its serial, OfferAnswer matches packets to those
 * notes and counts m_nPending down, and Wait pumps messages until the count is zero. Wait reads no
 * packets itself, so OfferAnswer has to be reached while it runs.
 */
#include "app/CommHistoryRequest.h"
#include "chart/kline/KLineAnswer.h"
#include "chart/kline/KLinePeriods.h"
#include "market/PacketHead.h"
#include <string.h>
#include <time.h>

namespace {

BOOL IsDate(long lDate)
{
    // 20240315 splits into 2024, 3 and 15. The day is checked against 31 whatever the month.
    const long lYear = lDate / 10000, lMonth = lDate / 100 % 100, lDay = lDate % 100;
    return lYear >= 1900 && lYear <= 9999 && lMonth >= 1 && lMonth <= 12 && lDay >= 1 && lDay <= 31;
}

// Calendar days from the first to the last date, both counted.
long DaysInRange(long lFirst, long lLast)
{
    struct tm first = {}, last = {};
    first.tm_year = (int)(lFirst / 10000) - 1900;
    first.tm_mon = (int)(lFirst / 100 % 100) - 1;
    first.tm_mday = (int)(lFirst % 100);
    first.tm_hour = 12;
    last = first;
    last.tm_year = (int)(lLast / 10000) - 1900;
    last.tm_mon = (int)(lLast / 100 % 100) - 1;
    last.tm_mday = (int)(lLast % 100);
    const double dDays = difftime(mktime(&last), mktime(&first)) / 86400.0;
    // The half rounds to the nearest day before the cast truncates, and the 1 counts the first
    // date: 20240301 to 20240305 lie 4 days apart and give 5.
    return (long)(dDays + 0.5) + 1;
}

} // namespace

CCommHistoryRequest::CCommHistoryRequest()
{
    Clear();
}

void CCommHistoryRequest::Clear()
{
    m_items.clear();
    m_lFirstDate = 0;
    m_lLastDate = 0;
    m_lRequester = 0;
    m_nPending = 0;
    m_bCancelled = FALSE;
}

BOOL CCommHistoryRequest::Start(const std::vector<StockKey>& keys, long lFirstDate, long lLastDate,
                                BYTE cFirstSerial, long lRequester, const Sender& send)
{
    // Runs before the checks, so even a refused Start drops the earlier bars and lifts a Cancel.
    Clear();
    if (keys.empty() || !send || !IsDate(lFirstDate) || !IsDate(lLastDate) || lFirstDate > lLastDate)
        return FALSE;
    long lDays = DaysInRange(lFirstDate, lLastDate);
    if (lDays > KLINE_WANTED_MAX)
        lDays = KLINE_WANTED_MAX;
    m_lFirstDate = lFirstDate;
    m_lLastDate = lLastDate;
    m_lRequester = lRequester;
    BYTE cSerial = cFirstSerial;
    for (const StockKey& key : keys)
    {
        PeriodRequest block;
        memset(&block, 0, sizeof(block));
        block.wMultiplier = 1;
        block.wWanted = (WORD)lDays;
        block.wPeriodCode = PERIOD_CODE_DAY;
        block.key = key;
        if (!send(BuildKLineRequestPacket(block, key, cSerial, lRequester)))
        {
            Clear();
            return FALSE;
        }
        Item item;
        item.key = key;
        // The serial wraps as a byte: from 254 it runs 254, 255, 0. Past 256 securities serials
        // repeat, and the key comparison in OfferAnswer tells them apart.
        item.cSerial = cSerial++;
        item.bAnswered = FALSE;
        m_items.push_back(item);
    }
    m_nPending = (int)m_items.size();
    return TRUE;
}

BOOL CCommHistoryRequest::OfferAnswer(const BYTE* pPacket, long lBytes)
{
    if (m_nPending == 0 || pPacket == NULL || lBytes < (long)sizeof(PacketHead))
        return FALSE;
    PacketHead head;
    memcpy(&head, pPacket, sizeof(head));
    if (head.wType != 0x0402 || head.lRequester != m_lRequester)
        return FALSE;
    for (Item& item : m_items)
    {
        if (item.bAnswered || item.cSerial != head.cRequestIndex || !(item.key == head.key))
            continue;
        KLineAnswer answer;
        // An answer that cannot be parsed leaves its request pending.
        if (!ParseKLineAnswer(pPacket, (int)lBytes, answer))
            return FALSE;
        for (const KLineRecord& bar : CopyAnswerBars(answer, false))
            if ((long)bar.dwTime >= m_lFirstDate && (long)bar.dwTime <= m_lLastDate)
                item.bars.push_back(bar);
        item.bAnswered = TRUE;
        m_nPending--;
        return TRUE;
    }
    return FALSE;
}

BOOL CCommHistoryRequest::Wait(DWORD dwTimeoutMs)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
    // gives 512 ms.
    const DWORD dwStart = ::GetTickCount();
    while (m_nPending > 0 && !m_bCancelled && ::GetTickCount() - dwStart < dwTimeoutMs)
    {
        MSG msg;
        if (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage((int)msg.wParam);   // the loop that owns it ends too
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        else
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
    // After a timeout or Cancel, the answered securities keep their bars and the others stay
    // pending.
    return m_nPending == 0;
}
