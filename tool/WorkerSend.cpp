// Authorisation commands through the command bridge.
#include "WorkerSend.h"

#include "CmdType.h"
#include "CommandData.h"
#include "RecordTypes.h"
#include "Worker.h"

#include <cstring>

// Captures worker by reference, so the Worker must outlive the returned function; printer is
// captured by value.
zeltrak::protocol::AuthorizeSend worker_send(Worker& worker, const QString& printer)
{
    return [&worker, printer](int subCode, void* record, int recordSize) {
        const int cmd = LS_CMD_set_Login + subCode;
        const int r = worker.cmdFromUi(cmd, printer, record_variant(authorize_type_name(subCode), record));
        // The answer is copied back only for a successful read whose stored type has exactly
        // recordSize bytes; otherwise record is left unchanged.
        if (r == 0 && is_authorize_read(cmd) && ReceiveCommandData.metaType().sizeOf() == recordSize)
            std::memcpy(record, ReceiveCommandData.constData(), static_cast<size_t>(recordSize));
        return r;
    };
}
