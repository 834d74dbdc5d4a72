// zeltrak-probe get: read one record from a printer by the operation's name.
#include "ProtocolOperation.h"

namespace probe {

int get_main(int argc, char** argv)
{
    return run_protocol_operation(argc, argv, zeltrak::protocol::Direction::Get);
}

}  // namespace probe
