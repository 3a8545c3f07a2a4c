// The stream a server sends as the communication library's link cuts it
// into frames: the challenge and the login answer under the login's bounds,
// then packets under the largest frame's. A header the link would take may
// not state more than its kind may bring at that step.
#include "FuzzHelpers.h"
#include "WireFrameHead.h"
#include "WireProtocol.h"

using namespace fuzz;

namespace {

void AddFrame(Bytes& b, BYTE cKind, size_t nBody, DWORD dwClaimed = 0)
{
    Add(b, dwClaimed != 0 ? dwClaimed : (DWORD)nBody + 1);
    b.push_back(cKind);
    for (size_t i = 0; i < nBody; i++)
        b.push_back((BYTE)(i * 7 + cKind));
}

void WireSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    AddFrame(b, WIRE_CHALLENGE, 1 + WIRE_NONCE_SIZE);
    AddFrame(b, WIRE_LOGIN_OK, 120);
    AddFrame(b, WIRE_PACKET, 40);
    AddFrame(b, WIRE_PACKET, 0);
    AddFrame(b, WIRE_BYE, 3);
    seeds.push_back(b);
    Bytes refused;
    AddFrame(refused, WIRE_LOGIN_FAILED, 12);
    seeds.push_back(refused);
    Bytes huge;
    AddFrame(huge, WIRE_CHALLENGE, 1 + WIRE_NONCE_SIZE);
    AddFrame(huge, WIRE_LOGIN_OK, 20);
    AddFrame(huge, WIRE_PACKET, 8, WIRE_MAX_FRAME);
    seeds.push_back(huge);
}

void RunWire(const BYTE* pData, size_t nSize)
{
    size_t nAt = 0;
    for (int nFrame = 0; nSize - nAt >= WIRE_FRAME_HEAD_SIZE; nFrame++)
    {
        const bool bLoggingIn = nFrame < 2;
        BYTE cKind = 0;
        int nBody = -1;
        if (CheckWireFrameHead(pData + nAt, bLoggingIn, cKind, nBody) != WIRE_HEAD_OK)
            return;   // the link drops, or the login fails
        const int nMost = !bLoggingIn ? WIRE_MAX_FRAME - 1
                                      : (cKind == WIRE_LOGIN_OK ? WIRE_MAX_LOGIN_ANSWER : WIRE_MAX_LOGIN_FRAME);
        if (nBody < 0 || nBody > nMost || cKind != pData[nAt + 4])
            abort();
        nAt += WIRE_FRAME_HEAD_SIZE;
        if ((size_t)nBody > nSize - nAt)
            return;   // the rest of the frame never came
        nAt += (size_t)nBody;
    }
}

} // namespace

FUZZ_TARGET(wireframes, "wire.frames", "wire", WireSeeds, RunWire, NULL, NULL);
