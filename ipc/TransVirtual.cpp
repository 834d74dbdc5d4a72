// The name both ends of a transport keep.
#include "ipc/TransVirtual.h"

#include "common/FixedText.h"

#include <cstring>

Trans_Virtual_Server::Trans_Virtual_Server()
{
    // The name is zeroed so name() gives an empty string until createServer stores one.
    std::memset(server_name, 0, sizeof server_name);
}

Trans_Virtual_Server::~Trans_Virtual_Server() = default;

Trans_Virtual_Client::Trans_Virtual_Client(const char* name)
{
    std::memset(server_name, 0, sizeof server_name);
    // A null name leaves it empty, which Trans_Socket_Client reports as NoPath.
    if (name)
        zeltrak::copy_text(server_name, name);
}

Trans_Virtual_Client::~Trans_Virtual_Client() = default;
