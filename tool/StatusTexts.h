// StatusTexts: the tool's classification of printer state codes and their translatable message keys.
#pragma once

#include "common/PkConfig.h"

#include <QObject>
#include <QString>

// The tool side of the printer knowledge (the library's UIConfig keeps the
// model look-ups and its exported layout). Each message key is looked up in
// the translation catalogue, which supplies the words.
class StatusTexts : public QObject, public SMConfig {
    Q_OBJECT
public:
    using EnumStatus = int;      // the PrinterStatus byte
    using EnumMachineJob = int;  // the kind of job the printer runs

    // 0 ready or a consumable warning, 1 sleeping, 2 an error or unknown,
    // 4 busy, 5 needs the user; codes above 242 give 2.
    static int GetStatusTypeForUI(EnumStatus status);
    // The message for the state: the job kind chooses the text of state 97,
    // plus the "Plus" texts of states 127, 128 and 204. Empty for states
    // without a message.
    static QString getErrorMsg(EnumStatus status, EnumMachineJob job, bool plus);
};
