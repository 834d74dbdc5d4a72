// Account changes a test makes through the bridge as the logged-in operator.
#pragma once

#include <QString>

class Worker;

namespace tooltest {

// Adds the account (role 1 or 2) as the operator of the last login (its
// operator ID and check code): cmdFromUi's result.
int add_account(Worker& worker, const QString& printer, const char* name, const char* password, int role);

}  // namespace tooltest
