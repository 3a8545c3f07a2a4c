// WindowQueueRoom: room for the index queue of a sliding window: the
// thread's own, kept from one window to the next so that windows over
// series of the same length allocate nothing after the first; a window
// made while another one on the thread holds that room gets room of its
// own.
#pragma once
#include "fw/ThreadSlot.h"
#include <vector>

class WindowQueueRoom
{
public:
    explicit WindowQueueRoom(int n)
    {
        Room& shared = Shared();
        m_pRoom = shared.bTaken ? &m_own : &shared.queue;
        m_bShared = !shared.bTaken;
        shared.bTaken = true;
        if (m_pRoom->size() < (size_t)n)
            m_pRoom->resize((size_t)n);
    }
    ~WindowQueueRoom()
    {
        if (m_bShared)
            Shared().bTaken = false;
    }
    int* Data() { return m_pRoom->data(); }

private:
    WindowQueueRoom(const WindowQueueRoom&) = delete;
    WindowQueueRoom& operator=(const WindowQueueRoom&) = delete;
    // The thread's room, and whether a window holds it.
    struct Room
    {
        std::vector<int> queue;
        bool bTaken = false;
    };
    static Room& Shared() { return ThreadOwnObject<Room, Room>(); }

    std::vector<int> m_own;
    std::vector<int>* m_pRoom;
    bool m_bShared;
};
