// The program's own list of visited addresses (UI thread only).
#include "info/webview/VisitedAddresses.h"

namespace {

// Keeps one list of visits, oldest first, that noting, copying out and clearing all reach through
// Visits() without a lock.
std::vector<VisitedAddress>& Visits()
{
    static std::vector<VisitedAddress> s_visits;
    return s_visits;
}

} // namespace

void NoteVisitedAddress(LPCSTR lpszAddress, LPCSTR lpszTitle)
{
    if (lpszAddress == NULL || lpszAddress[0] == '\0' || _strnicmp(lpszAddress, "about:", 6) == 0)
        return;
    std::vector<VisitedAddress>& visits = Visits();
    VisitedAddress visit;
    visit.strAddress = lpszAddress;
    for (size_t i = 0; i < visits.size(); i++)
    {
        if (visits[i].strAddress.CompareNoCase(lpszAddress) == 0)
        {
            // The known title is carried over before the old entry goes, so a repeat visit noted
            // without a title keeps it.
            visit.strTitle = visits[i].strTitle;
            visits.erase(visits.begin() + i);
            break;
        }
    }
    if (lpszTitle != NULL && lpszTitle[0] != '\0')
        visit.strTitle = lpszTitle;
    ::GetSystemTimeAsFileTime(&visit.ftVisited);
    visits.push_back(visit);
    if (visits.size() > VISITED_ADDRESS_LIMIT)
        visits.erase(visits.begin(), visits.begin() + (visits.size() - VISITED_ADDRESS_LIMIT));
}

std::vector<VisitedAddress> GetVisitedAddresses()
{
    // Returned by value: later visits or a clear do not change the list a caller holds.
    return Visits();
}

void ClearVisitedAddresses()
{
    Visits().clear();
}
