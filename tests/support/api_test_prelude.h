#pragma once

// The precompiled header of the API client's tests: the client, the stand-in server and GoogleTest, without the
// widget fixtures of the other test programs' prelude (test_prelude.h), which these tests do not use and which
// would hold each of their batches above 1 GB.

#include "nas_core/api/client.h"
#include "support/run_task.h"
#include "testserver/test_server.h"

#include <gtest/gtest.h>
