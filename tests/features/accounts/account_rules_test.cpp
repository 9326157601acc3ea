// The pure rules of the accounts page: scopes, search, times, token fields, log rows, the pager, the policy body.
#include "features/accounts/account_log_rules.h"
#include "features/accounts/account_policy.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_scopes.h"
#include "features/accounts/qr_code_view.h"
#include "features/accounts/token_rules.h"
#include "features/accounts/user_form_dialog.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/errors.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace nas {
namespace {

// Lets expected lists be written in braces. Empty items are kept, because some cases need them as
// input.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items) out << QString::fromUtf8(item);
    return out;
}

// Loads the English texts before each test, because many expected strings are the translated
// labels, and resets the shared translator afterwards so that no other test inherits the language.
class AccountRules : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader has to be in place before load() asks for the language. runTask then waits
        // for the load to end, so the test body finds the texts ready.
        I18n::instance().setLoader(loadLocaleAsset);
        test::runTask(I18n::instance().load(QStringLiteral("en-US")));
    }
    void TearDown() override { I18n::instance().reset(); }
};

TEST_F(AccountRules, NormalizeScopes) {
    // Items are trimmed, blanks dropped and repeats removed with the first place kept. A write
    // scope brings its read right behind it: photo:write, files:read, photo:read becomes
    // photo:write, photo:read, files:read, the later photo:read being a repeat by then.
    const std::pair<QStringList, QStringList> cases[] = {
        {list({" photo:write ", "files:read", "photo:read", ""}), list({"photo:write", "photo:read", "files:read"})},
        {list({"files:read", "files:read", "  "}), list({"files:read"})},
        {list({"a:write", "a:write"}), list({"a:write", "a:read"})},
        {list({"video:read", "video:write"}), list({"video:read", "video:write"})},  // the read is there already
        {list({"*", "x:write:write"}), list({"*", "x:write:write", "x:write:read"})},  // only the final ":write" goes
        {list({"custom", "Files:READ"}), list({"custom", "Files:READ"})},              // no case folding, carried as is
        {{}, {}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normalizeScopes(in), out) << in.join('|').toStdString();
}

TEST_F(AccountRules, ScopeSelectionTogglesWildcardAndQuickActions) {
    ScopeSelection empty;
    EXPECT_EQ(empty.summaryCount(), 0);
    EXPECT_TRUE(empty.report().isEmpty());

    ScopeSelection s(list({"music:read"}));
    s.toggle("photo:write", true);  // write brings its read, reported in domain order
    EXPECT_EQ(s.report(), list({"photo:read", "photo:write", "music:read"}));
    s.toggle("photo:write", false);  // dropping write leaves read
    EXPECT_EQ(s.report(), list({"photo:read", "music:read"}));
    s.toggle("photo:write", true);
    s.toggle("photo:read", false);  // dropping read drops write too
    EXPECT_EQ(s.report(), list({"music:read"}));

    // The first flag selects the reads and the second the writes. With 14 domains, reads alone
    // give 14 scopes, both give 28, and neither clears the selection.
    s.applyAll(true, false);
    EXPECT_EQ(s.report().size(), 14);
    EXPECT_EQ(s.summaryCount(), 14);
    EXPECT_EQ(s.report().first(), "files:read");
    s.applyAll(true, true);
    EXPECT_EQ(s.report().size(), 28);
    EXPECT_EQ(s.report().mid(0, 2), list({"files:read", "files:write"}));
    s.applyAll(false, false);
    EXPECT_TRUE(s.report().isEmpty());

    // With the wildcard on, the report is the single * while the summary still counts the full
    // set, so the two sizes differ on purpose.
    s.toggleWildcard(true);
    EXPECT_EQ(s.report(), list({"*"}));
    EXPECT_EQ(s.summaryCount(), ScopeSelection::kWildcardCount);
    s.toggleWildcard(false);  // nothing comes back of what was there before
    EXPECT_TRUE(s.report().isEmpty());

    ScopeSelection wild(list({"*", "files:read"}));
    EXPECT_TRUE(wild.wildcard());
    // The files:read beside the wildcard is not added on top, or the count would be 29.
    EXPECT_EQ(wild.summaryCount(), 28);
    wild.applyAll(true, false);  // a quick action replaces the whole selection
    EXPECT_FALSE(wild.wildcard());
    EXPECT_EQ(wild.report().size(), 14);

    // Neither backup:read nor admin belongs to a listed domain. Code that saves the report
    // therefore drops them, although the summary goes on counting them: 4 counted, 2 reported
    // after the toggle.
    ScopeSelection unknown(list({"backup:read", "files:read", "admin"}));
    EXPECT_EQ(unknown.summaryCount(), 3);  // counted...
    unknown.toggle("video:read", true);
    EXPECT_EQ(unknown.report(), list({"files:read", "video:read"}));  // ...but never reported
    EXPECT_EQ(unknown.summaryCount(), 4);
}

TEST_F(AccountRules, ScopeDomainLabelsAreTranslated) {
    ASSERT_EQ(scopeDomains().size(), 14);
    // A label equal to its key would mean that no translation was found.
    for (const QString& domain : scopeDomains()) EXPECT_NE(scopeDomainLabel(domain), scopeDomainLabelKey(domain)) << domain.toStdString();
    // The key is built from the domain's name alone, so a domain outside the list gets one too.
    EXPECT_EQ(scopeDomainLabelKey("backup"), "accounts.scope.domain.backup");
}

TEST_F(AccountRules, UserSearch) {
    const std::vector<QString> names = {"admin", "sysadmin2", "adm1n", "", "ADMINISTRATOR"};
    // The matcher expects names already in lower case and folds and trims only the query. It
    // returns positions in this list, so the list must keep the order of the users it was made
    // from.
    std::vector<QString> folded;
    for (const QString& n : names) folded.push_back(n.toLower());
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"  AdMin ", {0, 1, 4}},
        {"   ", {0, 1, 2, 3, 4}},
        {"", {0, 1, 2, 3, 4}},
        {"1", {2}},
        {"admin2", {1}},
        {"nobody", {}},
    };
    // "  AdMin " becomes admin and is found anywhere in a name, giving 0, 1 and 4. A blank query
    // keeps every user, the one with an empty name included.
    for (const auto& [query, expected] : cases) EXPECT_EQ(matchUserNames(folded, QString::fromUtf8(query)), expected) << query;
}

TEST_F(AccountRules, TimeFormat) {
    // Built in local time and turned into seconds, then formatted in local time again, so the
    // expected text holds in any time zone.
    const QDateTime local(QDate(2024, 3, 7), QTime(9, 5));
    const QDateTime farYear(QDate(12024, 11, 30), QTime(23, 59));
    const std::pair<qint64, QString> cases[] = {
        {0, "-"},
        {-1, "-"},
        {local.toSecsSinceEpoch(), "2024-03-07 09:05"},
        {farYear.toSecsSinceEpoch(), "12024-11-30 23:59"},           // the year is not padded or cut
        {std::numeric_limits<qint64>::max(), "-"},                    // beyond the calendar
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(accountTime(seconds), text) << seconds;
    EXPECT_EQ(accountTime(QDateTime(QDate(987, 1, 2), QTime(3, 4)).toSecsSinceEpoch()), "-");  // before 1970: below 1
}

TEST_F(AccountRules, RecordsReadByKeyWithDefaults) {
    // Mixes wrong types with right ones: the text "true" for disabled adds nothing to the
    // subtitle, and the number among the scopes is read as the text 7.
    const Json user = Json::parse(R"({"id": 42, "username": null, "disabled": "true", "totpEnabled": true,
                                     "scopes": ["*", 7, "files:read"], "phone": "  ", "remark": null, "lastLoginAt": 0})");
    EXPECT_EQ(accountId(user), Json(42));
    // The id keeps its JSON type for requests and has a separate text form for display.
    EXPECT_EQ(accountIdText(user), "42");
    EXPECT_EQ(accountText(user, "username"), "");
    EXPECT_EQ(accountTextList(user, "scopes"), list({"*", "7", "files:read"}));
    // Only the first two scopes are listed; files:read, the third, is left out.
    EXPECT_EQ(userListSubtitle(user), QString::fromUtf8("2FA · * · 7"));
    // A phone of blanks is shown as stored, and a sign-in time of 0 reads as a dash. A time that
    // is no number, as in the next record, leaves its part out entirely.
    EXPECT_EQ(userInfoLine(user), QString::fromUtf8("Phone:    · Last sign-in -"));

    const Json bare = Json::parse(R"({"id": null, "scopes": "files:read", "lastLoginAt": "yesterday"})");
    // A null or an object cannot serve as an id, so both read as none.
    EXPECT_FALSE(accountId(bare));
    EXPECT_FALSE(accountId(Json::parse(R"({"id": {"n": 1}})")));
    EXPECT_TRUE(accountTextList(bare, "scopes").isEmpty());  // not a list: none
    EXPECT_EQ(userListSubtitle(bare), "");
    EXPECT_EQ(userInfoLine(bare), "");  // no phone, remark or sign-in time: no line
    EXPECT_EQ(userInfoLine(Json::parse(R"({"remark": "night shift"})")), "Note: night shift");
}

// The hint depends on the error's type and status and not on its text: only an ApiError with
// status 403 asks for an administrator. A transport error whose text holds 403 does not count.
TEST_F(AccountRules, NeedsAdministratorOnlyForForbiddenAnswers) {
    const QString needsAdmin = nas::tr("ui.accounts.hcaaca9");
    EXPECT_EQ(accountsHint(std::make_exception_ptr(ApiError(403, "forbidden", "nope"))), needsAdmin);
    // A message that merely mentions 403 is the server's own message.
    const QString quota = accountsHint(std::make_exception_ptr(ApiError(400, "bad_request", "limit 403 reached")));
    EXPECT_NE(quota, needsAdmin);
    EXPECT_TRUE(quota.contains("limit 403 reached")) << quota.toStdString();
    EXPECT_TRUE(accountsHint(std::make_exception_ptr(TransportError(TransportError::Kind::ConnectionFailed, "403 refused"))) != needsAdmin);
}

TEST_F(AccountRules, UserBodies) {
    const UserFormValues values{" ann ", "  ", " 555 ", " note ", list({"files:read"})};
    // The password goes out exactly as typed, blanks included, while the other fields are trimmed.
    // Creating leaves out phone and remark, which only the update body carries.
    EXPECT_EQ(userCreateBody(values).dump(), R"({"username":"ann","password":"  ","scopes":["files:read"]})");
    EXPECT_EQ(userUpdateBody(Json(7), values).dump(),
              R"({"id":7,"username":"ann","password":"  ","phone":"555","remark":"note","scopes":["files:read"]})");
    UserFormValues keep = values;
    // An empty password is left out of the update body altogether, so no empty one is sent as a
    // new value. The id goes back in the type it came in, here text and above a number.
    keep.password.clear();
    EXPECT_EQ(userUpdateBody(Json("u-7"), keep).dump(), R"({"id":"u-7","username":"ann","phone":"555","remark":"note","scopes":["files:read"]})");
}

TEST_F(AccountRules, TokenFields) {
    const std::pair<const char*, QStringList> scopes[] = {
        {"files:read,  , video:write,,", list({"files:read", "video:write"})},
        {" , ,, ", {}},
        {"", {}},
        {"a", list({"a"})},
    };
    for (const auto& [field, out] : scopes) EXPECT_EQ(splitTokenScopes(QString::fromUtf8(field)), out) << field;
    // Decimal and 0x forms are read with an optional sign, so 0x1F is 31 and -0x10 is -16.
    // Whatever cannot be read gives 0, as does a number too large for 64 bits; a caller cannot
    // tell these from a typed 0.
    const std::pair<const char*, qint64> lifetimes[] = {
        {"7", 7}, {" 7 ", 7}, {"-1", -1}, {"+3", 3}, {"0x1F", 31}, {"-0x10", -16}, {"abc", 0}, {"7.5", 0}, {"", 0},
        {"1 2", 0}, {"--1", 0}, {"0x", 0}, {"99999999999999999999", 0},
    };
    for (const auto& [field, days] : lifetimes) EXPECT_EQ(parseLifetimeDays(QString::fromUtf8(field)), days) << field;
    EXPECT_EQ(tokenCreateBody("9", "  backup  ", "files:read, photo:write", " 30 ").dump(),
              R"({"uid":"9","name":"backup","scopes":["files:read","photo:write"],"expiresInDays":30})");
}

TEST_F(AccountRules, TokenRows) {
    const qint64 at = QDateTime(QDate(2024, 3, 7), QTime(9, 5)).toSecsSinceEpoch();
    const QString time = "2024-03-07 09:05";
    // A null last use reads as never used, and without an expiry that part is missing rather than
    // shown as a dash.
    Json token = {{"id", 42}, {"name", "nas-cli"}, {"scopes", {"files:read", "video:read"}}, {"createdAt", at}, {"lastUsedAt", nullptr}};
    EXPECT_EQ(tokenTitle(token), "nas-cli");
    EXPECT_EQ(tokenSubtitle(token), "files:read, video:read · created " + time + " · never used");
    token["lastUsedAt"] = at;
    token["expiresAt"] = at;
    token["revoked"] = true;
    token["scopes"] = "files:read";  // not a list: no scopes
    token["createdAt"] = 0;
    EXPECT_EQ(tokenTitle(token), QString::fromUtf8("nas-cli · revoked"));
    // Without scopes the line still begins with its separator, because the scope part is joined in
    // even when empty. Revocation shows in the title only.
    EXPECT_EQ(tokenSubtitle(token), " · created - · last used " + time + " · expires " + time);
    EXPECT_EQ(tokenSubtitle(Json::parse(R"({"expiresAt": null})")), " · created - · never used");
}

TEST_F(AccountRules, EventLabelsAndIcons) {
    struct Case {
        EventKind kind;
        const char* type;
        const char* label;
        ui::NasIcon icon;
    };
    // Among sign-ins an empty type reads as a failure, so an incomplete record is not shown as a
    // success. The same type login has different labels in the two kinds, which is why the kind
    // must be passed along.
    const Case cases[] = {
        {EventKind::signIns, "login", "Signed in", ui::NasIcon::checkCircle},
        {EventKind::signIns, "login_failed", "Failed sign-in", ui::NasIcon::error},
        {EventKind::signIns, "", "Failed sign-in", ui::NasIcon::error},
        {EventKind::audit, "login", "login", ui::NasIcon::receipt},  // audit types outside the table show as they are
        {EventKind::audit, "2fa_enable", "Two-factor sign-in turned on", ui::NasIcon::receipt},
        {EventKind::audit, "policy_update", "Access policy changed", ui::NasIcon::receipt},
        {EventKind::audit, "something_new", "something_new", ui::NasIcon::receipt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventLabel(c.kind, c.type), QString::fromUtf8(c.label)) << c.type;
        EXPECT_EQ(eventIcon(c.kind, c.type), c.icon) << c.type;
    }
    const Json event = {{"type", "login"}, {"username", "ann"}, {"ip", ""}, {"detail", "{}"}, {"createdAt", 0}};
    EXPECT_EQ(eventTitle(EventKind::signIns, event), QString::fromUtf8("Signed in · ann"));
    // The empty ip and the bare {} are left out, so only the time remains, and 0 gives its dash.
    EXPECT_EQ(eventSubtitle(event), "-");
    EXPECT_EQ(eventTitle(EventKind::audit, Json::parse(R"({"type": "user_delete"})")), "User deleted");
    // Here the detail is compared before any trimming, so a padded {} is shown with its blanks.
    // The file log trims first and hides it.
    EXPECT_EQ(eventSubtitle(Json::parse(R"({"ip": "127.0.0.1", "detail": " {} "})")), QString::fromUtf8("127.0.0.1 ·  {}  · -"));
}

TEST_F(AccountRules, FileLogRows) {
    FilesOpLogItem item;
    item.action = "trash";
    item.path = "/home/ann/a.txt";
    item.detail = "  {}  ";
    item.ip = "127.0.0.1";
    EXPECT_EQ(fileLogTitle(item), QString::fromUtf8("Move to trash · /home/ann/a.txt"));
    EXPECT_EQ(fileLogSubtitle(item), QString::fromUtf8("127.0.0.1 · -"));  // a blank-padded {} is left out
    item.action = "share";
    item.detail = " quota ";
    item.ip.clear();
    // An action outside the table is shown by its raw name.
    EXPECT_EQ(fileLogTitle(item), QString::fromUtf8("share · /home/ann/a.txt"));
    EXPECT_EQ(fileLogSubtitle(item), QString::fromUtf8("quota · -"));  // detail before ip, the other way round from events
    EXPECT_EQ(fileLogActions().size(), 10);
    // Each listed action needs a translation; a label equal to its key would show that one is
    // missing.
    for (const QString& action : fileLogActions()) EXPECT_NE(fileActionLabel(action), fileActionLabelKey(action));
}

TEST_F(AccountRules, FileLogPager) {
    struct Case {
        qint64 offset, shown, total;
        bool loading;
        qint64 from, to;
        bool range, previous, next;
    };
    // The range runs from offset + 1 to offset + shown, and next is offered while its end lies
    // below the total: 100 and 20 of 120 give 101 to 120, so no next. On an empty page from is 0,
    // but previous stays available past the end, or the user would be stuck there.
    const Case cases[] = {
        {0, 50, 120, false, 1, 50, true, false, true},
        {50, 50, 120, false, 51, 100, true, true, true},
        {100, 20, 120, false, 101, 120, true, true, false},
        {0, 0, 0, false, 0, 0, false, false, false},
        {50, 50, 120, true, 51, 100, true, false, false},  // nothing moves while a page loads
        {150, 0, 120, false, 0, 150, true, true, false},   // past the end after the list shrank
    };
    for (const Case& c : cases) {
        const FileLogPager p = FileLogPager::of(c.offset, c.shown, c.total, c.loading);
        EXPECT_EQ(p.from, c.from) << c.offset;
        EXPECT_EQ(p.to, c.to) << c.offset;
        EXPECT_EQ(p.showRange, c.range) << c.offset;
        EXPECT_EQ(p.previous, c.previous) << c.offset;
        EXPECT_EQ(p.next, c.next) << c.offset;
    }
}

TEST_F(AccountRules, PolicyAnswerAndBody) {
    // A null list of apps means no restriction, while an empty list allows none. The two must not
    // be merged, or a user barred from all apps would get every one.
    const LoadedPolicy open = readPolicy(Json::parse(R"({"allowedApps": null, "paths": null})"));
    EXPECT_FALSE(open.restrictApps);
    EXPECT_TRUE(open.paths.empty());
    EXPECT_TRUE(readPolicy(Json::parse(R"({"allowedApps": []})")).restrictApps);  // an empty list restricts too
    EXPECT_FALSE(readPolicy(Json::parse(R"({"allowedApps": "photo"})")).restrictApps);

    // Only the exact text rw grants writing; RW and null both fall back to ro. The entry that is
    // no object is skipped, but one without a path is kept with an empty path. The repeated photo
    // is dropped and the number 7 becomes text.
    const LoadedPolicy p = readPolicy(Json::parse(R"({"allowedApps": ["photo", "ai", 7, "photo"],
        "paths": [{"path": "/share", "access": "rw"}, {"path": "/a", "access": "RW"}, "junk", {"path": "  ", "access": "rw"},
                  {"access": "rw"}, {"path": " /b ", "access": null}]})"));
    EXPECT_TRUE(p.restrictApps);
    EXPECT_EQ(p.allowedApps, list({"photo", "ai", "7"}));
    const std::vector<PolicyRule> rules = {{"/share", "rw"}, {"/a", "ro"}, {"  ", "rw"}, {"", "rw"}, {" /b ", "ro"}};
    EXPECT_EQ(p.paths, rules);
    // A wrong type for paths throws, whereas a wrong type for allowedApps merely reads as no
    // restriction.
    EXPECT_THROW(readPolicy(Json::parse(R"({"paths": "/share"})")), RecordTypeError);

    // Blank paths are left out, the others go as stored; unknown and hidden app ids go back as they came.
    EXPECT_EQ(policyBody("5", true, p.allowedApps, p.paths).dump(),
              R"({"uid":"5","allowedApps":["photo","ai","7"],"paths":[{"path":"/share","access":"rw"},{"path":"/a","access":"ro"},{"path":" /b ","access":"ro"}]})");
    // Without the restriction the body carries null even though a list of apps was passed in.
    EXPECT_EQ(policyBody("5", false, p.allowedApps, {}).dump(), R"({"uid":"5","allowedApps":null,"paths":[]})");

    QStringList apps = list({"photo", "music"});
    toggleAllowedApp(apps, "photo");
    toggleAllowedApp(apps, "photo");  // a re-added id goes to the end
    EXPECT_EQ(apps, list({"music", "photo"}));
}

TEST_F(AccountRules, QrCodes) {
    // The result is optional because a text can be too long for any symbol.
    const std::optional<QrMatrix> small = encodeQr("otpauth://totp/VidiZovOs:ann?secret=JBFHX9CSUMMI2IFV&issuer=VidiZovOs");
    ASSERT_TRUE(small);
    // Symbols are 17 + 4 × version modules wide, starting at 21, so the rest after taking off 17
    // must divide by 4.
    EXPECT_EQ((small->width - 17) % 4, 0);  // a real symbol size
    // The finder pattern's corner: a dark ring around a light one around a dark core.
    EXPECT_TRUE(small->at(0, 0));
    // The finder pattern is 7 modules wide, so (6, 6) is its far dark corner and (7, 7) already
    // lies in the light separator. That (0, 0) is dark shows that the matrix holds no quiet
    // margin; whoever draws it has to add one.
    EXPECT_TRUE(small->at(6, 6));
    EXPECT_FALSE(small->at(1, 1));
    EXPECT_TRUE(small->at(3, 3));
    EXPECT_FALSE(small->at(7, 7));
    // Lower-case letters need byte mode, where the largest symbol holds 2953 bytes at level L, so
    // 3000 cannot fit.
    EXPECT_FALSE(encodeQr(QString(3000, QLatin1Char('x'))));  // beyond the largest symbol at level L
}

}  // namespace
}  // namespace nas
