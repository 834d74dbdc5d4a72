// Requests to the local job service over the socket transport.
#include "ipc/JobService.h"

#include "common/SystemPaths.h"
#include "ipc/SocketSend.h"
#include "ipc/TransSocket.h"

#include <algorithm>
#include <cstring>

namespace zeltrak::jobservice {

std::string socket_path()
{
    return paths::resolve(paths::kJobServiceSocket);
}

std::string request(const std::string& text)
{
    // One byte more than the transport may fill keeps the answer terminated.
    char buffer[kTransMessageSize + 1] = {};
    std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<size_t>(kTransMessageSize)));
    Trans_Socket_Client client(socket_path().c_str());
    if (client.writeThenRead(buffer, kTransMessageSize) < 0)
        return {};
    return buffer;
}

int report(const std::string& text)
{
    return socket_send_only(socket_path().c_str(), text.data(),
                            std::min(text.size(), static_cast<size_t>(kTransMessageSize)));
}

}  // namespace zeltrak::jobservice
