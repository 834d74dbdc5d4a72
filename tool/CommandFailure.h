// What a failed printer command tells the user: why the printer could not be reached, or the command's own refusal.
#pragma once

#include <QString>

class Worker;

// The text that tells the user why the printer could not be reached.
QString unreachable_message(int openResult);

// After a command the worker reported as failed: the reason the printer could
// not be reached when it was not opened or never answered, else refused (the
// command's own text for the printer's "no").
QString failure_message(const Worker& worker, const QString& refused);
