// The tool's socket client: a connection test whose outcome goes only to the log.
#include "ipc/TransToolSocket.h"

#include "common/LogLine.h"

void Trans_Client::tryConnectToServer()
{
    switch (m_client.connectOnce()) {
    case Trans_Socket_Client::ConnectResult::NoPath:
        zeltrak::log_line("cannot get server path");
        break;
    case Trans_Socket_Client::ConnectResult::NoSocket:
        zeltrak::log_line("cannot creat socket");
        break;
    case Trans_Socket_Client::ConnectResult::Refused:
        zeltrak::log_line("cannot connect server");
        break;
    case Trans_Socket_Client::ConnectResult::Connected:
        break;
    }
}
