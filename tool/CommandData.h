// The process-wide exchange variables of the command bridge.
#pragma once

#include <QVariant>

// The record the last authorisation read brought back; read right after
// Worker::cmdFromUi returns 0.
extern QVariant ReceiveCommandData;
// Where a dialog may keep the request it passes.
extern QVariant SendCommandData;
