// The USB lock protocol between real processes: access lock, device-in-use marker, scanner lock and info.
#include "Files.h"
#include "FlockWaiters.h"
#include "HelperProcess.h"
#include "UsbBench.h"
#include "Waiting.h"

#include "common/FileLocker.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"
#include "device/UsbIO.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace testsupport;
using testsupport::Helper;

namespace {

// Marks a BackgroundOpen whose open has not returned yet; none of the open results these tests
// expect uses this value.
constexpr int kNotYet = 1000;

class UsbLockProtocolTest : public testing::Test {
protected:
    // Every test starts in the library variant with one emulated device and with io already
    // resolved to kUri, so tests only need to call open.
    void SetUp() override
    {
        zeltrak::set_variant(zeltrak::Variant::Library);
        bench.describe({Device()});
        ASSERT_EQ(io.resolveUrl(kUri), 0);
    }
    // Closing here keeps a test that stops at a failed assertion from leaving the device open for
    // the next test.
    void TearDown() override { io.close(); }

    // These paths are resolved through the bench, so each test uses the bench's files rather than
    // the system locations.
    std::string accessLock() const { return bench.path(zeltrak::paths::kUsbAccessLock); }
    std::string scannerLock() const { return bench.path(zeltrak::paths::kScannerLock); }
    std::string scannerInfo() const { return bench.path(zeltrak::paths::kScannerInfo); }
    // Builds the helper's scan line: lock path, info path, bus, address and URI, separated by
    // single spaces in the order the helper reads them.
    std::string scanCommand(int bus, int address, const std::string& uri) const
    {
        return "scan " + scannerLock() + " " + scannerInfo() + " " + std::to_string(bus) + " " +
               std::to_string(address) + " " + uri;
    }

    UsbBench bench;
    UsbIO io{zeltrak::Variant::Library};
};

// A probe open on a thread of its own, so the test can watch it wait.
class BackgroundOpen {
public:
    // The thread starts in the initializer. m_result is declared before m_thread, so it already
    // holds kNotYet before the thread can write to it.
    BackgroundOpen(UsbIO& io, int interface) : m_thread([&io, interface, this] { m_result = io.open(interface); }) {}
    // Joining here keeps the thread from outliving io or this object when a test returns early.
    ~BackgroundOpen()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    int result() const { return m_result; }
    int join()
    {
        m_thread.join();
        return m_result;
    }

private:
    // Atomic because the test thread polls it while the open thread writes it.
    std::atomic<int> m_result{kNotYet};
    std::thread m_thread;
};

TEST_F(UsbLockProtocolTest, ProbeOpenWaitsWhileAnotherProcessHoldsTheAccessLock)
{
    Helper other(ZELTRAK_TEST_HELPER);
    ASSERT_EQ(other.call("lock " + accessLock()), "lock 0");

    BackgroundOpen opening(io, -1);
    // has_blocked_flock_waiter shows that the open is blocked on the access lock and not just
    // slow; only then does kNotYet prove that it waits.
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::has_blocked_flock_waiter(accessLock()); }));
    EXPECT_EQ(opening.result(), kNotYet);
    EXPECT_EQ(bench.findCall({"libusb_open"}), -1);  // nothing touched the device yet

    ASSERT_EQ(other.call("unlock"), "unlock 0");
    EXPECT_EQ(opening.join(), 0);
    // The access lock stays taken while io has the device open and is given back by close.
    EXPECT_EQ(other.call("trylock " + accessLock()), "trylock -1");
    EXPECT_EQ(io.close(), 0);
    EXPECT_EQ(other.call("trylock " + accessLock()), "trylock 0");
}

TEST_F(UsbLockProtocolTest, AHolderThatDiesReleasesTheWaitingOpen)
{
    Helper other(ZELTRAK_TEST_HELPER);
    ASSERT_EQ(other.call("lock " + accessLock()), "lock 0");
    BackgroundOpen opening(io, -1);
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::has_blocked_flock_waiter(accessLock()); }));
    // The helper dies while holding the lock; the kernel drops a flock when the process holding it
    // exits, and that wakes the open.
    other.send("die");
    other.kill();
    EXPECT_EQ(opening.join(), 0);
}

TEST_F(UsbLockProtocolTest, ProbeOpenOfTheDeviceAnotherProcessHasFullyOpenReturnsAtOnce)
{
    Device second;
    second.address = 5;
    second.serial = "ZT0002";
    bench.describe({Device(), second});

    Helper scanPath(ZELTRAK_TEST_HELPER);
    // The helper fully opens interface 0, which writes kUri into the device-in-use marker.
    ASSERT_EQ(scanPath.call(std::string("open ") + kUri + " 0"), "open 0");
    EXPECT_NE(bench.markerText().find(kUri), std::string::npos);

    // Its own device: 106 without queueing behind the access lock. (Were it
    // to queue, the scan path's close below would let it through.)
    {
        BackgroundOpen probe(io, -1);
        // Waits for either outcome, because a probe that queued on the lock would otherwise hold
        // up the wait until it timed out.
        ASSERT_TRUE(testsupport::wait_until([&] {
            return probe.result() != kNotYet || testsupport::has_blocked_flock_waiter(accessLock());
        }));
        EXPECT_EQ(probe.result(), 106);
        // Only if the probe queued: closing the helper releases it, so the destructor's join can
        // finish.
        if (probe.result() == kNotYet)
            scanPath.call("close");
    }
    ASSERT_FALSE(io.isOpened());

    // Another device waits for the lock like everybody else.
    UsbIO other(zeltrak::Variant::Library);
    // Serial ZT0002 picks the second device, which the marker does not name.
    ASSERT_EQ(other.resolveUrl("usb://Tessaly/Vireo%20PA1100N?serial=ZT0002"), 0);
    BackgroundOpen opening(other, -1);
    ASSERT_TRUE(testsupport::wait_until([&] { return testsupport::has_blocked_flock_waiter(accessLock()); }));
    ASSERT_EQ(scanPath.call("close"), "close 0");
    EXPECT_EQ(opening.join(), 0);
    // The helper's close emptied the marker.
    EXPECT_EQ(bench.markerText(), "");
    EXPECT_EQ(other.close(), 0);

    // With the marker cleared the first device opens again.
    EXPECT_EQ(io.open(-1), 0);
}

TEST_F(UsbLockProtocolTest, TheScannerDriversDeviceIsRefusedAndOthersAreNot)
{
    Helper scanner(ZELTRAK_TEST_HELPER);
    ASSERT_EQ(scanner.call(scanCommand(1, 4, kUri)), "scan 0");

    // The scanner info names bus 1, address 4, which is this device, so open returns 106 after
    // closing its libusb handle and before claiming any interface.
    EXPECT_EQ(io.open(-1), 106);
    EXPECT_NE(bench.libraryLog().find("usb locked by sane bus:1 ,address:4"), std::string::npos);
    EXPECT_GE(bench.findCall({"libusb_close(dev=1:4)"}), 0);
    EXPECT_EQ(bench.findCall({"libusb_claim_interface"}), -1);
    // Nothing of this process stays held.
    Helper other(ZELTRAK_TEST_HELPER);
    EXPECT_EQ(other.call("trylock " + accessLock()), "trylock 0");
    EXPECT_EQ(other.call("unlock"), "unlock 0");
    EXPECT_EQ(bench.markerText(), "");

    // Reads the info file back: address 4 and bus 1 as the helper wrote them, then the locked URI.
    int address = 0, bus = 0;
    EXPECT_TRUE(io.get_locked_sane_scanner(address, bus));
    EXPECT_EQ(address, 4);
    EXPECT_EQ(bus, 1);
    QString uri;
    EXPECT_TRUE(io.get_locked_device(uri));
    EXPECT_EQ(uri.toStdString(), kUri);

    // The scanner moves on to another device: this one opens, without the
    // scanner lock, which the scanner driver keeps.
    ASSERT_EQ(scanner.call("unlock"), "unlock 0");
    // With the scanner lock released, get_locked_device reports nothing and leaves uri empty.
    EXPECT_FALSE(io.get_locked_device(uri));
    EXPECT_TRUE(uri.isEmpty());
    ASSERT_EQ(scanner.call(scanCommand(1, 7, "usb://Tessaly/x?serial=OTHER")), "scan 0");
    // The info now names address 7, so this device opens even though the scanner lock is held.
    EXPECT_EQ(io.open(-1), 0);
    EXPECT_EQ(io.close(), 0);
    EXPECT_EQ(scanner.call("unlock"), "unlock 0");
}

TEST_F(UsbLockProtocolTest, WithTheScannerLockFreeTheOpenHoldsItUntilClose)
{
    ASSERT_EQ(io.open(-1), 0);
    Helper scanner(ZELTRAK_TEST_HELPER);
    // A free scanner lock is taken by the open itself and held until close.
    EXPECT_EQ(scanner.call("trylock " + scannerLock()), "trylock -1");
    EXPECT_EQ(io.close(), 0);
    EXPECT_EQ(scanner.call("trylock " + scannerLock()), "trylock 0");
    EXPECT_EQ(scanner.call("unlock"), "unlock 0");
}

TEST_F(UsbLockProtocolTest, AFailedOpenLeavesTheMarkerEmptyAndNoLockHeld)
{
    Device busy;
    busy.faults = "busy";
    bench.describe({busy});
    testsupport::write_file(bench.path(zeltrak::paths::kDeviceInUseMarker),
                            "[General]\nDevice_Uri=\"usb://stale?serial=1\"\n");

    // The busy fault makes the open fail with -6, and the stale marker written above is left
    // empty.
    EXPECT_EQ(io.open(0), -6);
    EXPECT_EQ(bench.markerText(), "");
    Helper other(ZELTRAK_TEST_HELPER);
    EXPECT_EQ(other.call("trylock " + accessLock()), "trylock 0");
    EXPECT_EQ(other.call("unlock"), "unlock 0");
    EXPECT_EQ(other.call("trylock " + scannerLock()), "trylock 0");
    EXPECT_EQ(other.call("unlock"), "unlock 0");

    // The instance mutex was given back too: the next open goes through.
    bench.describe({Device()});
    // A second open on the same io succeeds, which shows the failed open released its in-process
    // mutex as well.
    EXPECT_EQ(io.open(0), 0);
    EXPECT_EQ(io.close(), 0);
}

}  // namespace
