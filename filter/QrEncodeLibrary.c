/* libzeltrakqrencode.so: the QR encoder under the name the filter loads.
 * It defines nothing itself: it depends on the system's libqrencode, and
 * dlsym on this library finds QRcode_encodeString and QRcode_free there. */
