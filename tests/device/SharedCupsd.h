// One private CUPS scheduler for a whole test program, started when a test first asks for it.
#pragma once

#include "PrivateCupsd.h"

namespace testsupport {

// The program's scheduler, started on the first call and stopped at exit;
// check ok() (it needs root).
PrivateCupsd& shared_cupsd();

}  // namespace testsupport
