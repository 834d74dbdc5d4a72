// Cutting the IEEE 1284 device ID out of a printer's GET_DEVICE_ID reply.
#pragma once

namespace zeltrak {

// buf holds the reply to a GET_DEVICE_ID request for len bytes: two length
// bytes that count themselves, then the ID text. Moves the text to the start
// of buf and terminates it, so buf holds the plain "KEY:value;" text.
//
// The length is read big-endian as the standard says; when that does not fit
// the buffer it is read little-endian (some devices send it in that order),
// and when neither fits the text is cut to the buffer. A length below 2
// gives the empty text. Writes nothing when len is 0 or less.
void cut_device_id(char* buf, int len);

}  // namespace zeltrak
