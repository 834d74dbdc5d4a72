// A simulated printer in the test process with the tool's client and raw packet access, for the printer tests.
#pragma once

#include "LoopbackDevice.h"
#include "ScriptedDevice.h"
#include "SecurityClient.h"

#include "PrinterCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace protocoltest {

inline constexpr const char* kFactoryPassword = "72950318640257k!";

class SimulatedPrinter : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the printer on the state file, and a tool and a library client.
    void start();
    // Drops the clients and the printer.
    void stop();
    // Drops the printer (and its logins) and builds it again on the same file.
    void restart();

    Login login(const std::string& user, const std::string& password);
    Login admin() { return login("Admin", kFactoryPassword); }
    // "sec1" (password "secret1"), added by the super administrator.
    Login security_admin();

    // The printer's status byte for one request of the table.
    uint8_t status(int command, int subCode, const void* record, int size);
    // The whole answer to one request.
    std::vector<uint8_t> answer(int command, int subCode, const void* record, int size);

    std::string dir;
    std::string statePath;
    Printer_struct printerRecord {};
    std::unique_ptr<zeltrak::sim::devicecmd::PrinterCommands> printer;
    std::unique_ptr<LoopbackDevice> device;
    std::unique_ptr<OneDeviceManager> manager;
    std::unique_ptr<CountingShell> tool;     // the tool's variant
    std::unique_ptr<CountingShell> library;  // the library's variant
    std::unique_ptr<SecurityClient> client;
};

}  // namespace protocoltest
