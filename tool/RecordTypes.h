// The records that travel inside the tool in QVariants, under their registered type names.
#pragma once

#include "device/Printer_struct.h"
#include "protocol/AuthorizeRecords.h"
#include "protocol/SettingsRecords.h"
#include "status/PrinterStatus.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cstdint>

// The Wi-Fi page's refresh: the station settings, whether the access point
// list was read, and the list.
#pragma pack(push, 1)
struct struct_wifi_refresh_info {
    cmdst_wifi_get wifi;
    uint8_t apListRead;  // 1 when aplist holds the printer's answer
    cmdst_aplist_get aplist;
};
#pragma pack(pop)
static_assert(sizeof(struct_wifi_refresh_info) == 521);
static_assert(offsetof(struct_wifi_refresh_info, apListRead) == 180);
static_assert(offsetof(struct_wifi_refresh_info, aplist) == 181);

// The user-centre record with its serial number as text.
struct struct_user_center {
    QString serialNumber;
    uint32_t printedPages = 0;
    uint32_t reserved = 0;
};

Q_DECLARE_METATYPE(Printer_struct)
Q_DECLARE_METATYPE(PrinterInfo_struct)
Q_DECLARE_METATYPE(_copycmdset)
Q_DECLARE_METATYPE(cmdst_wifi_get)
Q_DECLARE_METATYPE(cmdst_aplist_get)
Q_DECLARE_METATYPE(cmdst_passwd)
Q_DECLARE_METATYPE(net_info_st)
Q_DECLARE_METATYPE(net_ipv6_st)
Q_DECLARE_METATYPE(cmdst_userconfig)
Q_DECLARE_METATYPE(cmdst_softap)
Q_DECLARE_METATYPE(struct_user_center)
Q_DECLARE_METATYPE(struct_wifi_refresh_info)
Q_DECLARE_METATYPE(_AUTHORIZE_LOGIN)
Q_DECLARE_METATYPE(_AUTHORIZE_GET_LOGIN)
Q_DECLARE_METATYPE(_AUTHORIZE_SET_PERMISSION)
Q_DECLARE_METATYPE(_AUTHORIZE_SET_SECURITYFUNCTION)
Q_DECLARE_METATYPE(_AUTHORIZE_SET_WHITELIST_MACHINE)
Q_DECLARE_METATYPE(_AUTHORIZE_SET_WHITELIST_USER)
Q_DECLARE_METATYPE(_AUTHORIZE_LOGOUT)
Q_DECLARE_METATYPE(_AUTHORIZE_PERMISSION_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_PERMISSION_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_SECURITYFUNCTION_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_SECURITYFUNCTION_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_WHITELIST_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_WHITELIST_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_USERMANAGE_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_USERMANAGE_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_PRINTLOG_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_PRINTLOG_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_FUNCTIONLOG_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_FUNCTIONLOG_DATA)
Q_DECLARE_METATYPE(_AUTHORIZE_LOGINLOG_DATA_GET)
Q_DECLARE_METATYPE(_AUTHORIZE_LOGINLOG_DATA)

// Registers every record type under its name ("authorize_login",
// "copycmdset", "QList<Printer_struct>", ...). Safe to call any number of
// times; the first call does the work.
void register_record_types();

// The registered name of the record an authorisation sub-code carries
// ("authorize_login" for 0, ...), or null.
const char* authorize_type_name(int subCode);

// A variant of the registered type typeName holding a copy of size bytes at
// record (the authorisation records are plain bytes); invalid for an
// unknown name.
QVariant record_variant(const char* typeName, const void* record);
