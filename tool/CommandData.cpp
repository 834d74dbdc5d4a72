// The command bridge's exchange variables.
#include "CommandData.h"

QVariant ReceiveCommandData;
QVariant SendCommandData;
