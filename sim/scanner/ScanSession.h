// One client's conversation with the scanner: lock, parameters, page, unlock.
#pragma once

namespace zeltrak::sim {

class ScanChannel;
class ScannerDevice;

// Answers 8-byte commands on the channel until the peer goes away; the lock
// is released then whatever happened. Commands: 'S' 'l' lock, 'S' 'u'
// unlock, 'S' 'a' abort, 'S' 'i' with the 160-byte parameter block: when
// the block passes the checks (and the session holds the lock) the status 0
// is followed by the page, as 'd' answers (length at offset 4, at most 64
// KiB) each followed by its data, and the end answer 's' 0. An abort during
// the page ends it with 's' 9. Each page is reported as "scan: WxH BITS
// raw|jpeg, N bytes sent" (or "... aborted", "... cut", "scan: parameters
// refused: WHY").
void serve_scan_session(ScanChannel& channel, ScannerDevice& device);

}  // namespace zeltrak::sim
