// WindowQueueRoom: room for the index queue of a sliding window: the
// thread's own, kept from one window to the next so that windows over
// series of the same length allocate nothing after the first; a window
// made while another one on the thread holds that room gets room of its
// own.
#pragma once
#include <vector>

class WindowQueueRoom
{
public:
    explicit WindowQueueRoom(int n)
    {
        std::vector<int>& shared = Shared();
        bool& bTaken = Taken();
        m_pRoom = bTaken ? &m_own : &shared;
        m_bShared = !bTaken;
        bTaken = true;
        if (m_pRoom->size() < (size_t)n)
            m_pRoom->resize((size_t)n);
    }
    ~WindowQueueRoom()
    {
        if (m_bShared)
            Taken() = false;
    }
    int* Data() { return m_pRoom->data(); }

private:
    WindowQueueRoom(const WindowQueueRoom&) = delete;
    WindowQueueRoom& operator=(const WindowQueueRoom&) = delete;
    static std::vector<int>& Shared()
    {
        static thread_local std::vector<int> t_room;
        return t_room;
    }
    static bool& Taken()
    {
        static thread_local bool t_bTaken = false;
        return t_bTaken;
    }

    std::vector<int> m_own;
    std::vector<int>* m_pRoom;
    bool m_bShared;
};
