#include "core/keychain_credential_store.h"
#include "support/run_task.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace nas;
using nas::test::runTask;

// Runs against the real Secret Service that tests/with-secret-service starts; skips where none is reachable.
TEST(KeychainCredentialStore, RoundTripsThroughTheProtectedStore) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    KeychainCredentialStore store("VidiZovOs-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!runTask(store.write("auth.token", "first"))) GTEST_SKIP() << "no Secret Service reachable";
    EXPECT_EQ(runTask(store.read("auth.token")), "first");
    EXPECT_TRUE(runTask(store.write("auth.token", "second")));
    EXPECT_EQ(runTask(store.read("auth.token")), "second");
    EXPECT_EQ(runTask(store.read("auth.password")), std::nullopt);
    runTask(store.remove("auth.token"));
    EXPECT_EQ(runTask(store.read("auth.token")), std::nullopt);
}
