// The lazily started scheduler that a test program's suites share.
#include "SharedCupsd.h"

namespace testsupport {

PrivateCupsd& shared_cupsd()
{
    static PrivateCupsd cupsd;
    return cupsd;
}

}  // namespace testsupport
