// zeltrak-probe set: send one record to a printer by the operation's name.
#include "ProtocolOperation.h"

namespace probe {

int set_main(int argc, char** argv)
{
    return run_protocol_operation(argc, argv, zeltrak::protocol::Direction::Set);
}

}  // namespace probe
