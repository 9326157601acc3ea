/*
 * Gives shell tests a session and a page table stocked with plain widgets in place of real pages.
 * Building a page raises its id's count in `builds` and names the widget after the id, so a test
 * can tell which page it got and whether it was built again.
 */
#pragma once

#include "core/api_session.h"
#include "core/credential_store.h"
#include "shell/app_page_table.h"
#include "support/temp_settings.h"

#include <QHash>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace nas::shell_test {

// A session over temporary settings, and a page table whose pages count how often they were built.
class ShellFixture : public ::testing::Test {
protected:
    // Declared before `session`, so the settings and keychain it was made with are destroyed after
    // it.
    test::TempSettings settings;
    MemoryCredentialStore keychain;
    std::unique_ptr<ApiSession> session;
    QHash<QString, int> builds;

    void SetUp() override {
        settings.loadFrom(R"({"guide.seen.v1":true})");
        session = std::make_unique<ApiSession>(settings.store, keychain);
        AppPageTable::clear();
        for (const QString& id : AppPageTable::ids() + QStringList{AppPageTable::kHome}) {
            AppPageTable::setFactory(id, [this, id](const AppPageContext&) {
                ++builds[id];
                auto* page = new QWidget;
                page->setObjectName("built:" + id);
                return page;
            });
        }
    }
    // The factories hold `this`, so they must not stay in the table beyond the fixture.
    void TearDown() override { AppPageTable::clear(); }
};

}  // namespace nas::shell_test
