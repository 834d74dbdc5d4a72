// Copying one job's data to the printer while answering the side channel.
#pragma once

namespace zeltrak::usbbackend {

class PrinterWire;
class SideChannelAnswers;

// Sends everything readable from dataFd to the printer until end of file,
// answering side-channel requests (when answers is not null) as they come,
// as a backend must while its filters run. The bytes sent, or -1 when
// reading or the printer failed (reported on standard error).
long long copy_job(int dataFd, PrinterWire& wire, SideChannelAnswers* answers);

}  // namespace zeltrak::usbbackend
