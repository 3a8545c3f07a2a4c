/*
 * Passes the operations of one link on to the communication library, each after a check that the
 * loader exists. The block carries the server and login fields into Connect, while the stored
 * handle names the link in the later calls. The login data is kept in a buffer of its own, and the
 * block holds just its address, so the two have to be changed together.
 */
#include "market/CommConnection.h"
#include "market/LinkReceiver.h"
#include <stddef.h>

STATIC_ASSERT_SIZE32(sizeof(CCommConnection) == 848, "layout of the link");

CCommConnection::CCommConnection()
    : m_lHandle(0), m_pLoader(NULL), m_nSpare(0), m_nLoginDataLength(0), m_pLoginData(NULL), m_lLoginValue(0)
{
    static_assert(offsetof(CCommConnection, m_lHandle) == 0, "the block's handle address is the connection");
    memset(&m_block, 0, sizeof(m_block));
    m_pLoader = new CRuvuRivaDll;
}

CCommConnection::~CCommConnection()
{
    delete[] m_pLoginData;
    m_pLoginData = NULL;
    if (m_pLoader != NULL)
    {
        // The loader makes this call, so it can be deleted only afterwards.
        m_pLoader->Disconnect(m_lHandle);
        delete m_pLoader;
        m_pLoader = NULL;
    }
    ::SecureZeroMemory(m_block.szPassword, sizeof(m_block.szPassword));
}

int CCommConnection::CommInit(LPCSTR lpszIniPath)
{
    return m_pLoader != NULL ? m_pLoader->CommInit(lpszIniPath, &m_block) : 0;
}

int CCommConnection::Connect()
{
    if (m_pLoader == NULL)
        return 0;
    // The block takes the address, not a copy, so m_pLoginData has to stay allocated while the
    // block refers to it.
    if (m_nLoginDataLength > 0 && m_pLoginData != NULL)
    {
        m_block.nLoginDataLength = m_nLoginDataLength;
        SetBlockLoginData(m_block, m_pLoginData);
    }
    return m_pLoader->Connect(&m_block);
}

int CCommConnection::IsConnected()
{
    return m_pLoader != NULL ? m_pLoader->IsConnect(m_lHandle) : 0;
}

int CCommConnection::GetConnectStatus(int nValue)
{
    return m_pLoader != NULL ? m_pLoader->GetConnectStatus(m_lHandle, nValue) : -1;
}

int CCommConnection::Disconnect()
{
    if (m_pLoader == NULL)
        return 0;
    int nResult = m_pLoader->Disconnect(m_lHandle);
    // Cleared whatever the library returned, so HasHandle is false and SendData refuses from here
    // on.
    m_lHandle = 0;
    return nResult;
}

int CCommConnection::SendData(const void* pData, int nLength)
{
    if (m_pLoader == NULL || m_lHandle == 0)
        return 0;
    return m_pLoader->SendData(m_lHandle, pData, nLength);
}

int CCommConnection::SendFile(int nValue)
{
    return m_pLoader != NULL ? m_pLoader->SendFile(m_lHandle, nValue) : 0;
}

int CCommConnection::GetLastError(char* pBuffer, int nLength)
{
    return m_pLoader != NULL ? m_pLoader->GetLastError(pBuffer, nLength) : 0;
}

int CCommConnection::SetCommOptions(int nOption, HWND hWnd)
{
    if (m_pLoader == NULL)
        return 0;
    // A given window is the target itself; otherwise CLinkReceiver supplies the target for the
    // notify window kept in the block.
    void* pTarget = hWnd != NULL ? (void*)hWnd : (void*)CLinkReceiver::TargetOf(GetBlockNotifyWindow(m_block));
    return m_pLoader->SetCommOptions(0, &m_block, pTarget, nOption, &m_block);
}

void CCommConnection::SetControlColor(long lColor1, long lColor2)
{
    if (m_pLoader != NULL)
        m_pLoader->SetControlColor(lColor1, lColor2);
}

void CCommConnection::SetLoginData(const void* pData, int nLength, long lValue)
{
    m_nLoginDataLength = (short)nLength;
    // The block must not keep the address of the buffer freed here.
    if (m_pLoginData != NULL && GetBlockLoginData(m_block) == m_pLoginData)
    {
        SetBlockLoginData(m_block, NULL);
        m_block.nLoginDataLength = 0;
    }
    delete[] m_pLoginData;
    m_pLoginData = NULL;
    // A positive length with NULL data counts as no data: the length goes back to 0 and Connect
    // leaves the block's login fields alone.
    if (nLength > 0 && pData != NULL)
    {
        m_pLoginData = new BYTE[nLength];
        memcpy(m_pLoginData, pData, nLength);
    }
    else
        m_nLoginDataLength = 0;
    m_lLoginValue = lValue;
}
