// The status store file: groups, the rules of its operations, and sharing between processes.
#include "ChildProcess.h"
#include "Files.h"
#include "TempDir.h"
#include "TestRoot.h"
#include "StoreRecordsForTest.h"

#include "status/StatusManager.h"
#include "status/StatusMonitor.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ChildProcess;
using statustest::hex;

// Each test gets a fresh temporary directory with a tmp subdirectory. The ScopedRoot made in SetUp
// points the fixed paths under it, so the store file is tmp/.zeltrakstatus in that directory and
// the lock file sits beside it.
class Store : public testing::Test {
protected:
    void SetUp() override
    {
        // tmp is created first because the store and lock files are placed inside it.
        testsupport::make_dirs(m_dir / "tmp");
        m_root = std::make_unique<testsupport::ScopedRoot>(m_dir.path());
    }

    std::string storePath() const { return m_dir / "tmp/.zeltrakstatus"; }
    std::string lockPath() const { return m_dir / "tmp/.zeltrakstatus_lock"; }

    // Collects every stored printer through the callback; result, when given, receives the read's
    // return code.
    static std::vector<Printer_struct> stored_printers(StatusManager& store, int* result = nullptr)
    {
        std::vector<Printer_struct> out;
        int r = store.getPrintersFromFile(
            [](void* user, Printer_struct* p) {
                static_cast<std::vector<Printer_struct>*>(user)->push_back(*p);
                return 0;  // "stop" is ignored: every printer is delivered
            },
            &out);
        if (result)
            *result = r;
        return out;
    }

    // A printer with a fixed device URI, connection target and flags. snprintf cuts any name or
    // model longer than its field.
    static Printer_struct printer(const char* name, const char* model)
    {
        Printer_struct p;
        std::memset(&p, 0, sizeof p);
        std::snprintf(p.name, sizeof p.name, "%s", name);
        std::snprintf(p.makeAndModel, sizeof p.makeAndModel, "%s", model);
        std::snprintf(p.deviceUri, sizeof p.deviceUri, "usb://Tessaly/%s?serial=7", model);
        std::snprintf(p.connectTo, sizeof p.connectTo, "USB003");
        p.isDefault = true;
        p.isConnected = true;
        p.status = 0;
        return p;
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::ScopedRoot> m_root;
    // Declared after m_dir and m_root, so it is destroyed before the root and the directory go
    // away.
    StatusManager m_store;
};

TEST_F(Store, StatusComesBackInEveryStoredFieldAndLeavesTheReservedBytes)
{
    PRINTER_STATUS s = statustest::status_for(0x01020304);
    // Non-ASCII names, one filling all 32 bytes without a terminator.
    std::memset(s.OwnerName, 0, sizeof s.OwnerName);
    // OwnerName was cleared first, so no bytes of status_for's name remain after the terminator.
    std::strcpy(s.OwnerName, "张三");
    std::memcpy(s.DocuName, "报告-季度汇总-二〇二四年第三季度", 32);  // a cut that ends a character exactly
    // The reserved bytes get a marker that the store must not carry back.
    std::memset(s.reserved1, 0x77, sizeof s.reserved1);
    ASSERT_EQ(m_store.saveStatusToFile("Vireo", &s), 0);

    PRINTER_STATUS got;
    // Prefilled with 0x33: the read must leave both reserved areas at 0x33 and take every other
    // byte from s.
    std::memset(&got, 0x33, sizeof got);
    ASSERT_EQ(m_store.getStatusFromFile("Vireo", &got), 0);
    PRINTER_STATUS want = s;
    std::memset(want.reserved1, 0x33, sizeof want.reserved1);
    std::memset(want.reserved2, 0x33, sizeof want.reserved2);
    // Comparing hex strings makes a failure show where the bytes differ.
    EXPECT_EQ(hex(&got, sizeof got), hex(&want, sizeof want));

    // Another name, and a name never saved.
    PRINTER_STATUS untouched;
    std::memset(&untouched, 0x44, sizeof untouched);
    EXPECT_EQ(m_store.getStatusFromFile("Other", &untouched), -1);
    // A failed read writes nothing.
    EXPECT_EQ(untouched.PrinterStatus, 0x44);

    PrinterStatus_struct converted;
    // getPrinterStatus reads the same store and converts the record; the state byte comes through
    // as a plain unsigned value.
    ASSERT_EQ(StatusMonitor::getPrinterStatus("Vireo", &converted), 0);
    EXPECT_EQ(converted.PrinterStatus, s.PrinterStatus);
    EXPECT_EQ(StatusMonitor::getPrinterStatus("Other", &converted), -1);
}

TEST_F(Store, IsASettingsFileOtherReadersUnderstand)
{
    PRINTER_STATUS s = statustest::status_for(200);
    std::strcpy(s.OwnerName, "张三");
    ASSERT_EQ(m_store.saveStatusToFile("Vireo", &s), 0);
    Printer_struct p = printer("办公室", "Tessaly Vireo PC520DN");
    ASSERT_EQ(m_store.savePrinterToFile(&p), 0);

    // Read with QSettings in INI format, the store holds keys printer/status/<name>/<field> for
    // status and printer/mdl/<name>/<field> for printers, non-ASCII names included.
    QSettings reader(QString::fromStdString(storePath()), QSettings::IniFormat);
    EXPECT_EQ(reader.value("printer/status/Vireo/PrinterStatus").toInt(), s.PrinterStatus);
    // TotalCounter is k, so status_for(200) gives 200.
    EXPECT_EQ(reader.value("printer/status/Vireo/TotalCounter").toUInt(), 200u);
    EXPECT_EQ(reader.value("printer/status/Vireo/OwnerName").toString(), QString::fromUtf8("张三"));
    EXPECT_EQ(reader.value(QString::fromUtf8("printer/mdl/办公室/makeAndModel")).toString(),
              QString("Tessaly Vireo PC520DN"));
    EXPECT_TRUE(reader.value(QString::fromUtf8("printer/mdl/办公室/isDefault")).toBool());
}

TEST_F(Store, PrintersComeBackInNameOrderWithTheirTexts)
{
    Printer_struct b = printer("Zeltrak-B", "Tessaly Vireo PA1100N");
    Printer_struct a = printer("打印机", "Tessaly Vireo PC520DN");
    a.isDefault = false;
    // A status of 106 in the printer group comes back exactly as saved.
    a.status = 106;
    // Saved out of name order: b first, then a.
    ASSERT_EQ(m_store.savePrinterToFile(&b), 0);
    ASSERT_EQ(m_store.savePrinterToFile(&a), 0);
    std::vector<Printer_struct> got = stored_printers(m_store);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == b);  // "Z" sorts before the UTF-16 of the CJK name
    EXPECT_TRUE(got[1] == a);

    // Saving the list replaces them all; the other groups stay.
    PRINTER_STATUS s = statustest::status_for(1);
    PrinterInfo_struct info = statustest::info_for("Zeltrak-B", 5);
    ASSERT_EQ(m_store.saveStatusToFile("Zeltrak-B", &s), 0);
    ASSERT_EQ(m_store.savePrinterInfoToFile("Zeltrak-B", &info), 0);
    // An empty list empties the printer group and still returns 0.
    ASSERT_EQ(m_store.savePrintersToFile({}), 0);
    // The -9 sentinel shows that the read really reported 0.
    int result = -9;
    EXPECT_TRUE(stored_printers(m_store, &result).empty());
    EXPECT_EQ(result, 0);
    PRINTER_STATUS gotStatus;
    EXPECT_EQ(m_store.getStatusFromFile("Zeltrak-B", &gotStatus), 0);
    PrinterInfo_struct gotInfo;
    EXPECT_EQ(m_store.getPrinterInfoFromFile("Zeltrak-B", &gotInfo), 0);

    ASSERT_EQ(m_store.savePrintersToFile({a}), 0);
    // Clearing the printers keeps the status group; clearFile below removes the status and info
    // groups too.
    ASSERT_EQ(m_store.clearPrintersOfFile(), 0);
    EXPECT_TRUE(stored_printers(m_store).empty());
    EXPECT_EQ(m_store.getStatusFromFile("Zeltrak-B", &gotStatus), 0);
    ASSERT_EQ(m_store.clearFile(), 0);
    EXPECT_EQ(m_store.getStatusFromFile("Zeltrak-B", &gotStatus), -1);
    EXPECT_EQ(m_store.getPrinterInfoFromFile("Zeltrak-B", &gotInfo), -1);
}

TEST_F(Store, UnreachablePrinterKeepsItsLastKnownState)
{
    PrinterInfo_struct seen = statustest::info_for("Vireo", 40);
    ASSERT_EQ(m_store.savePrinterInfoToFile("Vireo", &seen), 0);
    PrinterInfo_struct lost = statustest::info_for("Vireo", 90);
    lost.printer.status = 1;  // printing: no fresh status
    lost.printer.isConnected = false;
    // The second save replaces the printer part but keeps the status part of the first save. k =
    // 40 and k = 90 give different status fields, so the hex comparison tells the two saves apart.
    ASSERT_EQ(m_store.savePrinterInfoToFile("Vireo", &lost), 0);

    PrinterInfo_struct got;
    std::memset(&got, 0, sizeof got);
    ASSERT_EQ(m_store.getPrinterInfoFromFile("Vireo", &got), 0);
    EXPECT_TRUE(got.printer == lost.printer);
    EXPECT_EQ(hex(&got.status, sizeof got.status), hex(&seen.status, sizeof seen.status));
}

TEST_F(Store, DeviceInUseReadsAsConnectedWithState106)
{
    PrinterInfo_struct info = statustest::info_for("Vireo", 40);
    ASSERT_EQ(m_store.savePrinterInfoToFile("Vireo", &info), 0);
    // The first save stored the status for k = 40; the second marks the device as in use (106) and
    // disconnected.
    info.printer.status = 106;
    info.printer.isConnected = false;
    ASSERT_EQ(m_store.savePrinterInfoToFile("Vireo", &info), 0);
    PrinterInfo_struct got;
    ASSERT_EQ(m_store.getPrinterInfoFromFile("Vireo", &got), 0);
    // Read back, the printer part is connected with status 0, the 106 moves into the status part's
    // PrinterStatus, and the other status fields match info.
    EXPECT_EQ(got.printer.status, 0);
    EXPECT_TRUE(got.printer.isConnected);
    EXPECT_EQ(got.status.PrinterStatus, 106);
    EXPECT_EQ(got.status.TonelStatusLevelC, info.status.TonelStatusLevelC);
    // ErrorCodeGroup has no key in the info group.
    PrinterInfo_struct withGroup = statustest::info_for("Other", 3);
    withGroup.status.ErrorCodeGroup = 9;
    // The list form saves each info under its own name.
    ASSERT_EQ(m_store.savePrinterInfosToFile({withGroup, statustest::info_for("Third", 4)}), 0);
    ASSERT_EQ(m_store.getPrinterInfoFromFile("Other", &got), 0);
    // The 9 is not stored, so the read gives 0 while drum comes back as saved.
    EXPECT_EQ(got.status.ErrorCodeGroup, 0);
    EXPECT_EQ(got.status.drum, withGroup.status.drum);
    ASSERT_EQ(m_store.getPrinterInfoFromFile("Third", &got), 0);
    // Third's PrinterStatus is its k, which is 4.
    EXPECT_EQ(got.status.PrinterStatus, 4);
}

TEST_F(Store, NeverFollowsALinkAtTheStoreOrLockName)
{
    const std::string victim = m_dir / "victim";
    testsupport::write_file(victim, "precious\n");
    // A symbolic link at the store name makes both save and get fail with -1 and leaves the link's
    // target unchanged.
    std::filesystem::create_symlink(victim, storePath());
    PRINTER_STATUS s = statustest::status_for(1);
    EXPECT_EQ(m_store.saveStatusToFile("Vireo", &s), -1);
    EXPECT_EQ(m_store.getStatusFromFile("Vireo", &s), -1);
    EXPECT_EQ(testsupport::read_file(victim), "precious\n");
    // std::filesystem::remove deletes the link itself, not the victim file.
    std::filesystem::remove(storePath());

    // A lock that cannot be taken stops every operation but the list save.
    std::filesystem::remove(lockPath());
    std::filesystem::create_symlink(victim, lockPath());
    // The status save fails, and no store file appears.
    EXPECT_NE(m_store.saveStatusToFile("Vireo", &s), 0);
    EXPECT_FALSE(testsupport::exists(storePath()));
    Printer_struct p = printer("Vireo", "Tessaly Vireo PC520DN");
    // The list save still returns 0, yet the read fails and returns no printers while the lock
    // link remains.
    EXPECT_EQ(m_store.savePrintersToFile({p}), 0);
    int result = 0;
    EXPECT_TRUE(stored_printers(m_store, &result).empty());
    EXPECT_NE(result, 0);
    EXPECT_EQ(testsupport::read_file(victim), "precious\n");
    std::filesystem::remove(lockPath());
    // With the link gone, the printer saved while the lock could not be taken is there, so the
    // list save wrote it without the lock.
    EXPECT_EQ(stored_printers(m_store).size(), 1u);
}

TEST_F(Store, OneProcessWritesAnotherReads)
{
    // The peer builds the same status_for(4242) in its own process. got was zeroed, so its
    // unstored reserved bytes match the zeros of status_for.
    ChildProcess writer({ZELTRAK_STORE_PEER, "write-status", "共享", "4242"});
    ASSERT_EQ(writer.wait(), 0);
    PRINTER_STATUS got;
    std::memset(&got, 0, sizeof got);
    ASSERT_EQ(m_store.getStatusFromFile("共享", &got), 0);
    PRINTER_STATUS want = statustest::status_for(4242);
    EXPECT_EQ(hex(&got, sizeof got), hex(&want, sizeof want));

    PRINTER_STATUS mine = statustest::status_for(77);
    ASSERT_EQ(m_store.saveStatusToFile("Mine", &mine), 0);
    // The peer reads the record saved here and prints it as one hex line.
    ChildProcess reader({ZELTRAK_STORE_PEER, "read-status", "Mine"});
    ASSERT_EQ(reader.wait(), 0);
    EXPECT_EQ(reader.output(), hex(&mine, sizeof mine) + "\n");
}

// Four processes write and read the store at once; every group any of them
// reads must belong together. The duration comes from
// ZELTRAK_STRESS_SECONDS (20 by default).
TEST_F(Store, FourProcessesWritingAndReadingNeverSeeAHalfWrittenGroup)
{
    const char* setting = std::getenv("ZELTRAK_STRESS_SECONDS");
    // An unset or empty variable gives 20 seconds.
    const std::string seconds = setting && *setting ? setting : "20";
    constexpr int kWriters = 4;
    std::vector<std::unique_ptr<ChildProcess>> peers;
    // Each peer gets the duration, its own index and the number of peers.
    for (int i = 0; i < kWriters; ++i)
        peers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{ZELTRAK_STORE_PEER, "stress", seconds, std::to_string(i),
                                     std::to_string(kWriters)}));
    for (auto& peer : peers) {
        EXPECT_EQ(peer->wait(), 0) << peer->output();
        unsigned long writes = 0, reads = 0;
        // Each peer must exit 0 and report both counts as "writes N reads M". A count of 0 would
        // mean that peer never wrote to or read from the store.
        EXPECT_EQ(std::sscanf(peer->output().c_str(), "writes %lu reads %lu", &writes, &reads), 2)
            << peer->output();
        EXPECT_GT(writes, 0u);
        EXPECT_GT(reads, 0u);
    }
}

}  // namespace
