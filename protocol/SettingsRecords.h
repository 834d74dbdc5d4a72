// The records of the printer's settings and maintenance commands (network, Wi-Fi, power, copy, information).
#pragma once

#include "protocol/RecordLayout.h"

#include <cstdint>

// Wire formats as the firmware lays them out: packed, little-endian, texts
// zero-terminated. Only the sizes are fixed by the protocol; the fields name
// what the printer keeps there. Each record is copied to or from the start of
// its command's data area, which may be longer (the rest travels as zeros).

#pragma pack(push, 1)

// Copy parameters (copy, copy_get_para, copy_get_defaultPara).
struct _copycmdset {
    uint8_t PaperSize;     // 3 A4
    uint8_t DocumentType;  // 1 text and picture
    uint8_t Duplex;
    uint8_t NUp;
    uint16_t Copies;
    uint8_t Density;
    uint8_t Reserved;
    uint16_t Scaling;      // percent
    uint16_t Reserved2;
};

// Wi-Fi station settings (wifi_get_para, wifi_apply).
struct cmdst_wifi_get {
    uint8_t WifiEnable;
    uint8_t Mode;            // 0 station
    char SSID[33];
    uint8_t Encryption;      // 0 none, 1 WEP, 2 WPA-PSK, 3 WPA2-PSK, 4 mixed
    uint8_t WEPKeyIndex;
    char Password[65];
    uint8_t Channel;
    uint8_t IPMode;          // 0 static, 1 DHCP
    uint8_t IPAddress[4];
    uint8_t SubnetMask[4];
    uint8_t Gateway[4];
    uint8_t Reserved[64];
};

struct cmdst_ap_entry {
    char SSID[33];
    uint8_t Encryption;
};

// Access points in range (wifi_get_aplist).
struct cmdst_aplist_get {
    cmdst_ap_entry AP[10];
};

// The printer's own access point (wifi_softap_get, wifi_softap_set).
struct cmdst_softap {
    uint8_t Enable;
    char SSID[33];
    char Password[65];
    uint8_t Channel;
    uint8_t Reserved[4];
};

// Panel password (password_set, password_get, password_confirm).
struct cmdst_passwd {
    char Password[32];
};

// IPv4 settings (ipv4_get, ipv4_set).
struct net_info_st {
    uint8_t IPMode;  // 0 static, 1 DHCP, 2 BOOTP
    uint8_t IPAddress[4];
    uint8_t SubnetMask[4];
    uint8_t Gateway[4];
    uint8_t DNSServer[4];
    uint8_t Reserved[2];
};

// IPv6 settings (ipv6_get, ipv6_set).
struct net_ipv6_st {
    uint8_t Enable;
    uint8_t DHCPv6;
    uint8_t ManualEnable;
    char ManualAddress[40];
    uint8_t ManualPrefixLength;
    char ManualGateway[40];
    char LinkLocalAddress[40];
    char StatelessAddress[3][40];
    char StatefulAddress[40];
    char DNSServer[40];
    uint8_t Reserved[18];
};

// Print defaults of the panel (userconfig_get, userconfig_set).
struct cmdst_userconfig {
    uint8_t Density;
    uint8_t TonerSave;
    uint8_t PaperType;
    uint8_t PaperSize;
    uint8_t Language;
    uint8_t Reserved;
};

// User-centre information (usercenterinfo_get).
struct _cmdst_user_center {
    char SerialNumber[32];
    uint32_t PrintedPages;
    uint32_t Reserved;
};

// Firmware and printer information (printerinfo_get).
struct _fw_info_st {
    char ModelName[64];
    char SerialNumber[32];
    char FirmwareVersion[32];
    char EngineVersion[32];
    char BootVersion[32];
    char PanelVersion[32];
    char NetworkVersion[32];
    char MACAddress[32];
    char Manufacturer[64];
    uint32_t TotalPages;
    uint32_t MemorySize;  // MiB
    uint8_t Reserved[88];
};

// Print and scan counters (get_counter_print_scan).
struct Counter_printer_scan {
    uint32_t PrintTotal;
    uint32_t PrintDuplex;
    uint32_t CopyTotal;
    uint32_t ScanTotal;
    uint32_t ScanADF;
    uint32_t ScanFlatbed;
    uint32_t FaxTotal;
};

// Toner and drum (get_consumable_supply_info).
struct Consumabale_supply_info {
    uint32_t TonerCapacity;  // pages
    uint32_t TonerPrinted;
    uint32_t DrumCapacity;
    uint32_t DrumPrinted;
    uint8_t TonerPercent;
    uint8_t DrumPercent;
    uint8_t TonerStatus;     // 0 fine, 1 low, 2 empty
    uint8_t DrumStatus;
    char TonerSerial[20];
};

// A panel key for the printer's self test (setAutoTestCmd).
struct _AT_PUT_PANEL_KEY {
    uint8_t KeyCode;
    uint8_t Action;
};

#pragma pack(pop)

static_assert(sizeof(_copycmdset) == 12);
ZELTRAK_RECORD_FIELD(_copycmdset, Copies, 4);
ZELTRAK_RECORD_FIELD(_copycmdset, Scaling, 8);
static_assert(sizeof(cmdst_wifi_get) == 180);
static_assert(sizeof(cmdst_aplist_get) == 340);
static_assert(sizeof(cmdst_softap) == 104);
static_assert(sizeof(cmdst_passwd) == 32);
static_assert(sizeof(net_info_st) == 19);
static_assert(sizeof(net_ipv6_st) == 342);
static_assert(sizeof(cmdst_userconfig) == 6);
static_assert(sizeof(_cmdst_user_center) == 40);
static_assert(sizeof(_fw_info_st) == 448);
static_assert(sizeof(Counter_printer_scan) == 28);
static_assert(sizeof(Consumabale_supply_info) == 40);
static_assert(sizeof(_AT_PUT_PANEL_KEY) == 2);
