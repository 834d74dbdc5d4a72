// The authorisation exchanges' sending step over the Worker: one cmdFromUi per command.
#pragma once

#include "protocol/AuthorizeExchanges.h"

#include <QString>

class Worker;

// Each command goes through worker.cmdFromUi for printer (open, one
// command, close); a read's answer is copied back from ReceiveCommandData.
// The result is cmdFromUi's: anything other than 0 is a failure.
zeltrak::protocol::AuthorizeSend worker_send(Worker& worker, const QString& printer);
