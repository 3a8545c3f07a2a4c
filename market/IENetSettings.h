// The browser network settings of the current user, for the server links:
// two options of Communication.ini ([行情站点信息] 使用IE网络设置, take the
// proxy and the dial-up connection from the browser settings; 自动选择站点,
// let the link choose its site), and those settings read from the
// registry (Internet Settings: ProxyEnable, ProxyServer, EnableAutodial,
// NoNetAutodial; RemoteAccess: InternetProfile).
//
// The registry is opened read-only and every text read from it is
// terminated whatever size the registry reports. A ProxyServer text is one
// "host:port" for every protocol, or "protocol=host:port" entries joined by
// ';'. A port is 0 to 65535; any other makes no proxy.
#pragma once
#include "fw/afx.h"

struct SiteProxySettings;

#define IE_SETTINGS_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"
#define IE_REMOTE_ACCESS_KEY "RemoteAccess"

enum
{
    IE_PROXY_SOCKS = 0,
    IE_PROXY_HTTP = 1,
    IE_PROXY_EITHER = -1,
};

// Whether the option of Communication.ini (of the settings folder) reads
// as the integer 1.
BOOL IsUseIENetSettings();
BOOL IsAutoSelectSite();
// 1 when the browser settings name a proxy of the kind (HTTP: the first
// entry containing "http"; SOCKS: containing "sockets"; either: HTTP, else
// SOCKS; a single entry is taken for any kind); the record then gets its
// address, port and kind. 0 otherwise, the record unchanged.
int GetIEProxy(SiteProxySettings* pProxy, short nKind);
// 1 when the browser settings ask for automatic dial-up and name the
// default connection: dwNoNetDial gets NoNetAutodial and strConnection the
// connection's name. 0 otherwise (strConnection empty).
int GetIEAutodial(DWORD& dwNoNetDial, CString& strConnection);
