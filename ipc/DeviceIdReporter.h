// The device-ID thread of the filter hook: reports the printer's device ID to the job service while a job runs.
#pragma once

namespace zeltrak::deviceid {

// Starts the thread for the queue: one report at once, the next after 1 s,
// then every 6 s. Each report asks CUPS for the device ID over the side
// channel and sends "dvid://<queue>?deviceid=<id>" to the job service
// without waiting for an answer. false when the thread could not be started
// (or already runs).
bool start(const char* printerName);

// Asks the thread to stop, waits until it has acknowledged and ended, so
// nothing of it runs any more when the caller unloads the library. Returns
// at once when no thread runs. The wait is bounded (4 s; every step of a
// report has its own deadline, so the thread ends well within it); should
// the thread still be busy then, it is detached and the job goes on.
void stop();

bool running();

}  // namespace zeltrak::deviceid
