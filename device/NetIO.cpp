// The network transport: binding by host, the TCP connection with its waits, the device ID by SNMP.
#include "device/NetIO.h"

#include "common/FixedText.h"
#include "common/Log.h"
#include "common/SafeText.h"
#include "device/CupsUri.h"
#include "device/NetTunables.h"
#include "device/SnmpDeviceIdQuery.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include <cstring>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

namespace {

constexpr int kResolvedUriSize = 256;
constexpr int kScratchIdSize = 1024;

// The host part of a device URI; a "dnssd://" URI is asked of CUPS first and
// taken as it is when CUPS cannot resolve it.
QString host_of(const char* uri)
{
    QUrl url;
    if (std::strncmp(uri, "dnssd://", 8) == 0) {
        char resolved[kResolvedUriSize] = {};
        if (cups_resolve_uri(uri, resolved, sizeof resolved) == 0)
            url = QUrl(QString::fromUtf8(resolved));
    }
    if (url.isEmpty() || url.host().isEmpty())
        url = QUrl(QString::fromUtf8(uri));
    return url.host();
}

// The system resolver's answer in its order. Asked directly rather than
// through QHostInfo, which wants an application object for its thread pool
// and complains on the console without one.
QList<QHostAddress> look_up(const QString& host)
{
    QList<QHostAddress> found;
    addrinfo hints {};
    // AF_UNSPEC asks for IPv4 and IPv6 answers alike; SOCK_STREAM limits the list to stream
    // entries.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &list) != 0)
        return found;
    for (addrinfo* a = list; a; a = a->ai_next) {
        QHostAddress address(a->ai_addr);
        // Repeated addresses are dropped while the resolver's order is kept, so get_ip_address
        // sees each address once.
        if (!address.isNull() && !found.contains(address))
            found.append(address);
    }
    // Reached only after a successful getaddrinfo; a failed call returns above with nothing to
    // free.
    freeaddrinfo(list);
    return found;
}

QHostAddress address_of(const char* uri)
{
    if (!uri)
        return QHostAddress();
    const QString host = host_of(uri);
    if (host.isEmpty())
        return QHostAddress();
    return get_ip_address(host);
}

}  // namespace

QHostAddress get_ip_address(const QString& host)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return literal;
    const QList<QHostAddress> found = look_up(host);
    if (found.isEmpty())
        return QHostAddress();
    for (const QHostAddress& a : found) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    for (const QHostAddress& a : found) {
        if (a.protocol() == QAbstractSocket::IPv6Protocol)
            return a;
    }
    // Reached only when no answer is IPv4 or IPv6.
    return found.first();
}

NetIO::NetIO() = default;

NetIO::~NetIO()
{
    delete m_socket;
    delete m_address;
}

int NetIO::type()
{
    return TYPE_NETWORK;
}

int NetIO::resolveUrl(const char* uri)
{
    if (!uri)
        return -1;
    // The same URI is skipped only when a previous binding succeeded (m_socketUri is set), so
    // repeated binding, as DeviceManager's library variant does on every getDevice, does not look
    // the host up again.
    if (!m_socketUri.isEmpty() && url[0] && std::strncmp(uri, url, sizeof url) == 0)
        return 0;
    // A URI the base refuses leaves the old address, text and socket URI as they were.
    if (DeviceIO::resolveUrl(uri) != 0)
        return -1;

    // A failed binding forgets the old address, so the next open cannot reach
    // the previous printer under the new URI.
    delete m_address;
    m_address = nullptr;
    m_socketUri.clear();
    m_addressText[0] = '\0';

    const QHostAddress address = address_of(uri);
    if (address.isNull())
        return -1;
    m_address = new QHostAddress(address);
    const QString text = address.toString();
    zeltrak::copy_text(m_addressText, text.toUtf8().constData());
    m_socketUri = address.protocol() == QAbstractSocket::IPv6Protocol ? "socket://[" + text + "]" : "socket://" + text;
    return 0;
}

QString NetIO::resolve_uri(const char* uri)
{
    const QHostAddress address = address_of(uri);
    return address.isNull() ? QString() : address.toString();
}

bool NetIO::linkLocal() const
{
    // Case-insensitive, so "FE80:..." matches too; an IPv4 text, which starts with a digit, never
    // does.
    return strncasecmp(m_addressText, "fe80", 4) == 0;
}

int NetIO::open(int port)
{
    if (opened) {
        pklog("device is opened");
        return -1;
    }
    if (linkLocal()) {
        pklog("can not support fe80 address");
        return -1;
    }
    // The socket is replaced on every open so it belongs to the opening thread; one left from a
    // failed open is deleted here.
    delete m_socket;
    m_socket = new QTcpSocket;
    // Without an address Qt would start a host lookup of its own, which
    // needs an application object; the attempt fails as a lookup would.
    if (!m_address || m_address->isNull()) {
        pklog("tcpsocket error code:%d", static_cast<int>(QAbstractSocket::HostNotFoundError));
        pklog("tcpsocket error:no address bound");
        return -1;
    }
    // connectToHost takes a quint16, so ports outside 0..65535 are refused before the cast could
    // wrap them (65536 would become 0).
    if (port < 0 || port > 65535) {
        pklog("tcpsocket error code:%d", static_cast<int>(QAbstractSocket::UnsupportedSocketOperationError));
        pklog("tcpsocket error:port %d out of range", port);
        return -1;
    }
    m_socket->connectToHost(*m_address, static_cast<quint16>(port), QIODevice::ReadWrite);
    if (m_socket->waitForConnected(zeltrak::net::connect_timeout_ms())) {
        opened = true;
        return 0;
    }
    pklog("tcpsocket error code:%d", static_cast<int>(m_socket->error()));
    pklog("tcpsocket error:%s", zeltrak::safe_text(m_socket->errorString().toUtf8().constData(), 256).c_str());
    // abort drops the pending attempt; opened stays false, so a later open may try again.
    m_socket->abort();
    return -1;
}

int NetIO::close()
{
    if (!m_socket)
        return -1;
    if (opened) {
        opened = false;
        m_socket->close();
    }
    return 0;
}

int NetIO::write(char* data, int len)
{
    if (!opened || !m_socket || len < 0 || (!data && len > 0))
        return -1;
    // QTcpSocket::write only buffers; accepted is the count buffered, and the loop below waits for
    // the buffer to drain.
    const qint64 accepted = m_socket->write(data, len);
    if (accepted < 0)
        return -1;
    // One deadline covers the whole drain, so several partial sends share the write time-out
    // instead of each getting its own.
    const QDeadlineTimer deadline(zeltrak::net::write_timeout_ms());
    while (m_socket->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !m_socket->waitForBytesWritten(static_cast<int>(left))) {
            pklog("tcp_socket write timeout");
            return -1;
        }
    }
    return static_cast<int>(accepted);
}

int NetIO::read(char* data, int len)
{
    if (!opened || !m_socket || len < 0 || (!data && len > 0))
        return -1;
    int got = 0;
    while (got < len) {
        // Buffered bytes are taken before any wait; waitForReadyRead is asked only when nothing is
        // buffered, and its failure ends the loop.
        if (m_socket->bytesAvailable() <= 0 && !m_socket->waitForReadyRead(zeltrak::net::read_timeout_ms())) {
            pklog("reading error:%s", zeltrak::safe_text(m_socket->errorString().toUtf8().constData(), 256).c_str());
            break;
        }
        const qint64 n = m_socket->read(data + got, len - got);
        if (n <= 0)
            break;
        got += static_cast<int>(n);
    }
    // A short read returns -1 even with bytes in data; len 0 skips the loop and returns 0.
    return got == len ? len : -1;
}

int NetIO::write_bulk(char* data, int len)
{
    return write(data, len);
}

int NetIO::read_bulk(char* data, int len)
{
    return read(data, len);
}

int NetIO::getDeviceId_without_open(char* buf, int len)
{
    if (linkLocal())
        return -1;
    QByteArray target = m_address && m_address->protocol() == QAbstractSocket::IPv6Protocol
                            ? QByteArray("udp6:[") + m_addressText + "]"
                            : QByteArray(m_addressText);
    return zeltrak::snmp_query_deviceid(target.constData(), buf, len);
}

int NetIO::getDeviceId(char* buf, int len)
{
    // The SNMP query needs no open connection, so both forms are the same call.
    return getDeviceId_without_open(buf, len);
}

int NetIO::isConnected()
{
    char scratch[kScratchIdSize];
    // The ID text is thrown away; only the query's success counts.
    return getDeviceId_without_open(scratch, sizeof scratch) == 0 ? 1 : 0;
}

const char* NetIO::getDeviceAddress()
{
    return m_addressText;
}
