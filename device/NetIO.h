// NetIO: the network transport, a raw TCP connection to the printer plus the device ID by SNMP.
#pragma once

#include "common/Export.h"
#include "device/DeviceIO.h"

#include <QString>

class QHostAddress;
class QTcpSocket;

// Serves any device URI that is not a USB URI. Binding resolves the URI's
// host to one address, IPv4 preferred ("dnssd://" URIs are first resolved
// through CUPS); the URI's port is not used, the caller names the port at
// open (the command protocol uses 9100). IPv6 link-local addresses bind but
// are refused at open and at the device-ID query: the URI carries no
// interface scope for them.
//
// All waits block the calling thread; no event loop is needed. One thread
// uses an object at a time; the socket is made anew by every open on the
// thread that opens.
class ZELTRAK_EXPORT NetIO : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    NetIO();
    // Deletes the socket (which drops a connection) without logging a close.
    ~NetIO() override;

    int type() override;
    // -1 when no socket was ever made; otherwise closes an open connection; 0.
    int close() override;
    // Queues the bytes and waits up to 15 s until they are sent ("tcp_socket
    // write timeout" and -1 otherwise); the count accepted. -1 when not open.
    int write(char* data, int len) override;
    // Reads exactly len bytes, each wait for more data up to 30 s ("reading
    // error:" on a time-out or a closed connection). len, or -1 (the bytes
    // read so far stay in data).
    int read(char* data, int len) override;
    // The device ID by SNMP from the bound address; needs no open connection.
    int getDeviceId_without_open(char* buf, int len) override;
    int write_bulk(char* data, int len) override;
    int read_bulk(char* data, int len) override;

    // TCP connect to the bound address within 5 s. -1 when already open, for a
    // link-local address, or when the connection fails (logged).
    int open(int port) override;
    // Binds to the URI's host (see above); 0, or -1 for a null or too long
    // URI, a URI without host, or a host that does not resolve.
    int resolveUrl(const char* uri) override;
    // 1 when the device ID can be read, else 0.
    int isConnected() override;
    int getDeviceId(char* buf, int len) override;
    // The bound address as text (IPv6 without brackets); "" when unbound.
    const char* getDeviceAddress() override;

    // "socket://ADDRESS" or "socket://[IPV6]" of the binding; empty when unbound.
    const QString& socketUri() const { return m_socketUri; }

    // The address text a URI resolves to, or empty; binds nothing.
    static QString resolve_uri(const char* uri);

private:
    bool linkLocal() const;

    QTcpSocket* m_socket = nullptr;
    QHostAddress* m_address = nullptr;  // null until bound
    QString m_socketUri;
    char m_addressText[64] = {};
};

// A host text to one address: a literal is taken as it is; a name is looked
// up (blocking) and its first IPv4 address returned, else its first IPv6
// address, else the first of any kind; the null address when the lookup
// finds nothing.
ZELTRAK_EXPORT QHostAddress get_ip_address(const QString& host);
