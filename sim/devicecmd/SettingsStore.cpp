// The settings of the simulated printer and their factory values.
#include "SettingsStore.h"

#include "protocol/CommandTable.h"
#include "protocol/SettingsRecords.h"

#include <algorithm>
#include <cstring>

namespace zeltrak::sim::devicecmd {

using zeltrak::protocol::find_any_command;

namespace {

// The set operations whose data a get reads back: set pair -> get pair.
struct SetTarget {
    // The set pair that a request must match.
    uint16_t command;
    uint8_t setSubCode;
    // The get whose data area the set overwrites; usually the same command with another sub-code,
    // but Wi-Fi on or off is set under 0x0107 and read under 0x0106.
    uint16_t getCommand;
    uint8_t getSubCode;
};

// Each set pair appears once, and store uses the first match; every get pair listed here gets a
// factory area in the constructor, so store never creates a new area.
constexpr SetTarget kTargets[] = {
    {0x0105, 1, 0x0105, 0},   // ipv4
    {0x0105, 3, 0x0105, 2},   // ipv6
    {0x0106, 1, 0x0106, 0},   // Wi-Fi station
    {0x0106, 17, 0x0106, 16}, // soft access point
    {0x0107, 1, 0x0107, 0},   // power-save time
    {0x0107, 3, 0x0107, 2},   // user configuration
    {0x0107, 6, 0x0107, 7},   // panel password
    {0x0107, 12, 0x0106, 8},  // Wi-Fi on or off
    {0x0107, 15, 0x0107, 14}, // automatic power-off
    {0x0107, 18, 0x0107, 17}, // toner end
    {0x0109, 1, 0x0109, 0},   // copy parameters
};

template <typename Record>
std::vector<uint8_t> area(uint16_t command, uint8_t subCode, const Record& record)
{
    // The area takes the size that the command table gives the get, not the record's size.
    const auto* spec = find_any_command(command, subCode);
    std::vector<uint8_t> data(spec->dataSize, 0);
    // A shorter record leaves the tail zero, e.g. a one-byte value fills only the first byte; a
    // longer one is cut to the area.
    std::memcpy(data.data(), &record, std::min(sizeof record, data.size()));
    return data;
}

void copy_text(char* field, size_t size, const char* text)
{
    // Copies at most size - 1 bytes and writes no terminator itself, so the field must already be
    // zero; each record here is value-initialised with {}.
    std::strncpy(field, text, size - 1);
}

// Changes the record at the start of a stored data area.
template <typename Record, typename Change>
void update(std::vector<uint8_t>& data, Change change)
{
    // The area must hold at least sizeof(Record) bytes; the record is read, changed and written
    // back in place.
    Record record;
    std::memcpy(&record, data.data(), sizeof record);
    change(record);
    std::memcpy(data.data(), &record, sizeof record);
}

}  // namespace

SettingsStore::SettingsStore(const std::string& modelName)
{
    net_info_st v4 {};
    v4.IPMode = 1;
    const uint8_t ip[4] = {192, 168, 1, 100}, mask[4] = {255, 255, 255, 0}, gw[4] = {192, 168, 1, 1};
    std::memcpy(v4.IPAddress, ip, 4);
    std::memcpy(v4.SubnetMask, mask, 4);
    std::memcpy(v4.Gateway, gw, 4);
    std::memcpy(v4.DNSServer, gw, 4);
    // key(0x0105, 0) is 0x010500; every factory area goes under its get pair.
    m_values[key(0x0105, 0)] = area(0x0105, 0, v4);

    net_ipv6_st v6 {};
    v6.Enable = 1;
    v6.DHCPv6 = 1;
    copy_text(v6.LinkLocalAddress, sizeof v6.LinkLocalAddress, "fe80::2a0:c9ff:fe00:1");
    m_values[key(0x0105, 2)] = area(0x0105, 2, v6);

    cmdst_wifi_get wifi {};
    wifi.WifiEnable = 1;
    copy_text(wifi.SSID, sizeof wifi.SSID, "Office");
    wifi.Encryption = 3;
    wifi.Channel = 6;
    wifi.IPMode = 1;
    m_values[key(0x0106, 0)] = area(0x0106, 0, wifi);

    cmdst_aplist_get aps {};
    copy_text(aps.AP[0].SSID, sizeof aps.AP[0].SSID, "Office");
    aps.AP[0].Encryption = 3;
    copy_text(aps.AP[1].SSID, sizeof aps.AP[1].SSID, "Guest");
    m_values[key(0x0106, 7)] = area(0x0106, 7, aps);

    const uint8_t wifiOn = 1;
    // Kept under its own get pair, and mirrored into the station record's WifiEnable by store.
    m_values[key(0x0106, 8)] = area(0x0106, 8, wifiOn);

    cmdst_softap softap {};
    copy_text(softap.SSID, sizeof softap.SSID, "DIRECT-Zeltrak");
    copy_text(softap.Password, sizeof softap.Password, "12345678");
    softap.Channel = 11;
    m_values[key(0x0106, 16)] = area(0x0106, 16, softap);

    const uint8_t saveMinutes = 5;
    m_values[key(0x0107, 0)] = area(0x0107, 0, saveMinutes);

    cmdst_userconfig config {};
    config.Density = 3;
    config.PaperSize = 2;
    m_values[key(0x0107, 2)] = area(0x0107, 2, config);

    _fw_info_st info {};
    copy_text(info.ModelName, sizeof info.ModelName, modelName.empty() ? "Zeltrak printer" : modelName.c_str());
    copy_text(info.SerialNumber, sizeof info.SerialNumber, "ZT00000001");
    copy_text(info.FirmwareVersion, sizeof info.FirmwareVersion, "1.0.0");
    copy_text(info.EngineVersion, sizeof info.EngineVersion, "1.0.0");
    copy_text(info.Manufacturer, sizeof info.Manufacturer, "Zeltrak");
    info.MemorySize = 256;
    // Two get pairs answer with the same firmware information record.
    m_values[key(0x0107, 4)] = area(0x0107, 4, info);
    m_values[key(0x0107, 5)] = area(0x0107, 5, info);

    cmdst_passwd panel {};
    copy_text(panel.Password, sizeof panel.Password, "888888");
    m_values[key(0x0107, 7)] = area(0x0107, 7, panel);

    const uint8_t powerOff = 0, tonerEnd = 0;
    m_values[key(0x0107, 14)] = area(0x0107, 14, powerOff);
    m_values[key(0x0107, 17)] = area(0x0107, 17, tonerEnd);

    _cmdst_user_center center {};
    copy_text(center.SerialNumber, sizeof center.SerialNumber, "ZT00000001");
    m_values[key(0x0107, 16)] = area(0x0107, 16, center);

    Counter_printer_scan counters {};
    m_values[key(0x0107, 66)] = area(0x0107, 66, counters);

    Consumabale_supply_info supply {};
    supply.TonerCapacity = 3000;
    supply.DrumCapacity = 12000;
    supply.TonerPercent = 100;
    supply.DrumPercent = 100;
    copy_text(supply.TonerSerial, sizeof supply.TonerSerial, "TN0000001");
    m_values[key(0x0107, 69)] = area(0x0107, 69, supply);

    // Stored as raw bytes, cut or padded to the get's area by area().
    const uint8_t copyDefaults[12] = {0x03, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
    m_values[key(0x0109, 0)] = area(0x0109, 0, copyDefaults);

    const _AT_PUT_PANEL_KEY key0 {};
    m_values[key(0x0501, 3)] = area(0x0501, 3, key0);
}

std::vector<uint8_t> SettingsStore::get(uint16_t command, uint8_t getSubCode) const
{
    // A pair the store holds nothing for yields an empty vector and adds no entry.
    const auto it = m_values.find(key(command, getSubCode));
    return it == m_values.end() ? std::vector<uint8_t> {} : it->second;
}

bool SettingsStore::store(uint16_t command, uint8_t setSubCode, std::span<const uint8_t> data)
{
    for (const SetTarget& t : kTargets) {
        if (t.command != command || t.setSubCode != setSubCode)
            continue;
        std::vector<uint8_t>& value = m_values[key(t.getCommand, t.getSubCode)];
        // The set's data is cut to the stored area's size and the rest is zero-filled, so a 4-byte
        // set into a 10-byte area leaves 6 zero bytes; area sizes never change here.
        const size_t n = std::min(value.size(), data.size());
        std::fill(value.begin(), value.end(), 0);
        std::copy(data.begin(), data.begin() + static_cast<long>(n), value.begin());
        if (t.getCommand == 0x0106 && t.getSubCode == 8) {
            // Wi-Fi on or off shows in the station settings too.
            const uint8_t on = value[0];
            update<cmdst_wifi_get>(m_values[key(0x0106, 0)], [on](cmdst_wifi_get& r) { r.WifiEnable = on; });
        }
        // Only the first matching target is written.
        return true;
    }
    // No target matches, so nothing changes.
    return false;
}

void SettingsStore::put(uint32_t k, std::vector<uint8_t> value)
{
    const auto it = m_values.find(k);
    if (it == m_values.end())
        return;
    // The file's bytes are cut or zero-padded to the factory area's size, so a damaged or resized
    // entry cannot change how much a get answers.
    value.resize(it->second.size(), 0);
    it->second = std::move(value);
}

void SettingsStore::count_printed_pages(unsigned pages)
{
    // All three records count the same pages: the counter total, the user-centre figure and the
    // consumables' printed counts.
    update<Counter_printer_scan>(m_values[key(0x0107, 66)], [&](Counter_printer_scan& r) { r.PrintTotal += pages; });
    update<_cmdst_user_center>(m_values[key(0x0107, 16)], [&](_cmdst_user_center& r) { r.PrintedPages += pages; });
    update<Consumabale_supply_info>(m_values[key(0x0107, 69)], [&](Consumabale_supply_info& r) {
        r.TonerPrinted += pages;
        r.DrumPrinted += pages;
        // The percent left is 100 minus the used share rounded down, e.g. 450 of 3000 toner pages
        // gives 100 - 15 = 85. At or above capacity it is 0, which keeps the cast in range, and a
        // capacity of 0 takes that branch, so it never divides by zero.
        r.TonerPercent = static_cast<uint8_t>(
            r.TonerPrinted >= r.TonerCapacity ? 0 : 100 - r.TonerPrinted * 100 / r.TonerCapacity);
        r.DrumPercent =
            static_cast<uint8_t>(r.DrumPrinted >= r.DrumCapacity ? 0 : 100 - r.DrumPrinted * 100 / r.DrumCapacity);
    });
}

void SettingsStore::count_copies(unsigned copies)
{
    // Copies count only in the counter record; the consumables are not touched.
    update<Counter_printer_scan>(m_values[key(0x0107, 66)], [&](Counter_printer_scan& r) { r.CopyTotal += copies; });
}

void SettingsStore::reset_toner()
{
    // Restores the toner side only; the printed totals in the counter record stay.
    update<Consumabale_supply_info>(m_values[key(0x0107, 69)], [](Consumabale_supply_info& r) {
        r.TonerPrinted = 0;
        r.TonerPercent = 100;
    });
}

void SettingsStore::reset_drum()
{
    // The same for the drum: its printed count and percent are reset, while toner and totals stay.
    update<Consumabale_supply_info>(m_values[key(0x0107, 69)], [](Consumabale_supply_info& r) {
        r.DrumPrinted = 0;
        r.DrumPercent = 100;
    });
}

}  // namespace zeltrak::sim::devicecmd
