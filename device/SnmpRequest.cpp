// The pre-encoded device-ID GetRequest, laid out field by field.
#include "device/SnmpRequest.h"

const unsigned char oid_data[kSnmpRequestLength] = {
    0x30, 0x30,                                // SEQUENCE, 48 bytes
    0x02, 0x01, 0x01,                          // version 1: SNMPv2c
    0x04, 0x06, 'p', 'u', 'b', 'l', 'i', 'c',  // community
    0xA0, 0x23,                                // GetRequest-PDU, 35 bytes
    0x02, 0x04, 0x66, 0x02, 0x52, 0x0B,        // request-id
    0x02, 0x01, 0x00,                          // error-status
    0x02, 0x01, 0x00,                          // error-index
    0x30, 0x15,                                // variable-bindings, 21 bytes
    0x30, 0x13,                                // one VarBind, 19 bytes
    0x06, 0x0F, 0x2B, 0x06, 0x01, 0x04, 0x01,  // OID 1.3.6.1.4.1
    0x95, 0x0B,                                //   .2699
    0x01, 0x02, 0x01, 0x02, 0x01, 0x01, 0x03, 0x01,  // .1.2.1.2.1.1.3.1
    0x05, 0x00,                                // value: NULL
};
