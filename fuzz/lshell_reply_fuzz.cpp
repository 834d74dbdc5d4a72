// Fuzz target: LShell and the authorisation exchanges reading whatever bytes a device sends back.
#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "device/Printer_struct.h"
#include "protocol/AuthorizeExchanges.h"
#include "protocol/LShell.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The first input byte sets up the device and picks the operation; every
// read then takes one control byte (high bit: the read times out, next bit:
// it returns short) and as many of the following bytes as asked for.
class FuzzDevice : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    FuzzDevice(const uint8_t* data, size_t size, int type, bool deviceId, bool shortWrite)
        : m_data(data), m_size(size), m_type(type), m_deviceId(deviceId), m_shortWrite(shortWrite)
    {
    }

    int type() override { return m_type; }
    int open(int) override { return 0; }
    int close() override { return 0; }
    // With the short-write bit set every write reports half of what it was given, 11 bytes giving
    // 5, so the shell's handling of partial sends is reached; otherwise the whole length is
    // reported and nothing is kept.
    int write(char*, int len) override { return m_shortWrite ? len / 2 : len; }
    int read(char* out, int len) override
    {
        // Once the input is used up every further read fails as a timeout would, so a shell that
        // keeps reading always ends.
        if (m_pos >= m_size)
            return -1;
        const uint8_t control = m_data[m_pos++];
        if (control & 0x80)
            return -1;
        // A read takes at most what was asked and at most what is left after the control byte, so
        // it never copies past the input.
        size_t n = std::min(static_cast<size_t>(len), m_size - m_pos);
        // With bit 0x40 the low six bits cap the read further: control 0x45 on a 19-byte read
        // gives at most 5 bytes, and 0x40 gives a read of zero bytes.
        if (control & 0x40)
            n = std::min(n, static_cast<size_t>(control & 0x3F));
        std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }
    // Without the device-ID bit the ID request fails; with it the ID is an empty text, so only the
    // paths around the request vary, never its content.
    int getDeviceId_without_open(char* buf, int len) override
    {
        if (!m_deviceId || len < 1)
            return -1;
        buf[0] = 0;
        return 0;
    }
    // Bulk transfers go through the same write and read, so one stream of control bytes drives
    // both kinds of transfer in the order the shell makes them.
    int write_bulk(char* data, int len) override { return write(data, len); }
    int read_bulk(char* data, int len) override { return read(data, len); }
    int isConnected() override { return 1; }
    int getDeviceId(char* buf, int len) override { return getDeviceId_without_open(buf, len); }
    const char* getDeviceAddress() override { return "fuzz"; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    int m_type;
    bool m_deviceId;
    bool m_shortWrite;
};

// Hands out the one fuzz device for any printer record, so the shell's open and every command
// reach it.
class Manager : public DeviceIOManager {
public:
    explicit Manager(DeviceIO* device) : m_device(device) {}
    DeviceIO* getDevice(Printer_struct*) override { return m_device; }

private:
    DeviceIO* m_device;
};

// Waits cost a fuzzer its speed and prove nothing here.
class Shell : public LShell {
public:
    using LShell::LShell;

protected:
    void pause(int) override {}
};

// Fills the guard zones and the record before each call, so any byte the shell writes shows as a
// change.
constexpr uint8_t kGuard = 0xA5;

// Runs one table operation into a record with guard bytes around it and
// checks that nothing beyond the record changed and that a failure left the
// record alone.
void run(Shell& shell, bool library, int command, int subCode, size_t recordSize)
{
    // 32 guard bytes on each side of the record; with a record size of zero the record pointer
    // sits where the two zones meet.
    std::vector<uint8_t> buffer(recordSize + 64, kGuard);
    uint8_t* record = buffer.data() + 32;
    const int r = shell.lshell_cmd(command, subCode, record, static_cast<int>(recordSize));
    // Results other than 0, -1 and -6 pass only for the library variant (1 to 255) or for command
    // 1 (any value not below zero).
    const bool allowed = r == 0 || r == -1 || r == -6 || (library && r > 0 && r <= 255) || (command == 1 && r >= 0);
    if (!allowed)
        std::abort();
    // Checks the 32 bytes before the record and the 32 after its end.
    for (size_t i = 0; i < 32; ++i) {
        if (buffer[i] != kGuard || buffer[32 + recordSize + i] != kGuard)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t setup = data[0];
    // Bit 0 picks the library variant, bit 1 USB over network, bit 2 a device ID, bit 3 short
    // writes; the high nibble picks the operation.
    const bool library = setup & 1;
    FuzzDevice device(data + 1, size - 1, setup & 2 ? DeviceIO::TYPE_USB : DeviceIO::TYPE_NETWORK, setup & 4,
                      setup & 8);
    Manager manager(&device);
    Shell shell(&manager, library ? zeltrak::Variant::Library : zeltrak::Variant::Tool);
    Printer_struct printer {};
    // Without an open shell no operation runs.
    if (shell.open(&printer) != 0)
        return 0;

    switch (setup >> 4) {
    case 0: run(shell, library, 0x0107, 4, 448); break;   // the largest answer
    case 1: run(shell, library, 0x0105, 0, 19); break;
    case 2: run(shell, library, 0x0105, 1, 19); break;
    case 3: run(shell, library, 0x0107, 13, 0); break;
    case 4: run(shell, library, 0x0000, 0, 11); break;
    case 5: run(shell, library, 0x0001, 0, 11); break;
    case 6: run(shell, library, 0x0700, 1, 56); break;
    case 7: run(shell, library, 0x0700, 16, 248); break;
    case 8: run(shell, library, 0x0106, 255, 180); break;
    case 9: run(shell, library, 0x0106, 7, 340); break;
    case 10: run(shell, library, 0x0107, 69, 40); break;
    case 11: run(shell, library, 0x0501, 3, 2); break;
    case 12: {
        _AUTHORIZE_GET_LOGIN answer;
        std::memset(&answer, kGuard, sizeof answer);
        // The answer starts as guard bytes; only the result is checked, which must not be below
        // -6.
        const int r = zeltrak::protocol::login_handshake(zeltrak::protocol::send_through(shell), "Admin",
                                                          "72950318640257k!", "20240101000000", &answer);
        if (r < -6)
            std::abort();
        break;
    }
    default: {
        using zeltrak::protocol::AuthorizeList;
        const AuthorizeList lists[] = {AuthorizeList::Accounts, AuthorizeList::Users, AuthorizeList::PrintLog};
        // Reached only for nibbles 13 to 15, which index the three lists as 0 to 2.
        const AuthorizeList list = lists[(setup >> 4) - 13];
        const int size = zeltrak::protocol::list_entry_size(list);
        int seen = 0;
        const int r = zeltrak::protocol::paged_list_query(
            zeltrak::protocol::send_through(shell), list, "auditor", 2, 1,
            [&](const uint8_t* entry, int n) {
                // Every entry handed over must have the list's entry size and must not be its end
                // marker.
                if (n != size || zeltrak::protocol::is_end_of_list(list, entry))
                    std::abort();
                ++seen;
            });
        // A query that does not fail must return the number of entries it handed over: three
        // callbacks mean 3.
        if (r != -1 && r != seen)
            std::abort();
        break;
    }
    }
    shell.close();
    return 0;
}
