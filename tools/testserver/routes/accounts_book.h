#pragma once

// What the other route families and the stand-in program need of the accounts: the users' stable ids, failed
// sign-ins, and made-up activity to try the administration pages with.
#include "testserver/server_state.h"

#include <QString>

#include <optional>
#include <string>

namespace testserver {

// The id the accounts routes give the user `name` (made on first use, stable for the run).
std::string accountIdOf(ServerState& state, const QString& name);
// The user with that id, when there is one.
std::optional<QString> accountNameOf(ServerState& state, const std::string& id);

// A sign-in that was refused, listed with the user's sign-in records (type "login_failed").
void recordFailedSignIn(ServerState& state, const QString& name, const std::string& ip, const std::string& detail);

// `count` file operations of `user`, newest first ten minutes apart: several actions, every seventh one failed.
void seedFileOperations(ServerState& state, const QString& user, int count);

// An API token of `user` named `label`, for every scope, lasting `days` (0: without an end).
void seedApiToken(ServerState& state, const QString& user, const std::string& label, std::int64_t days);

// For trying the client against the stand-in program: a few ordinary users with profiles, policies, API tokens,
// failed sign-ins and file operations. Leaves a state that already has users alone.
void seedDemoAccounts(ServerState& state);

}  // namespace testserver
