// Every text key the code uses has a text in both shipped locale files, so that no raw key reaches the screen.
#include "nas_core/app_nav_spec.h"
#include "nas_core/app_registry.h"
#include "nas_core/capability_matrix.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace nas {
namespace {

using test::runTask;

// Key -> the first place that uses it.
using KeyUses = std::map<QString, QString>;

bool looksLikeKey(const QString& text) {
    static const QRegularExpression shape(QStringLiteral(R"(^[a-z][a-zA-Z0-9]*(\.[a-zA-Z0-9_]+)+$)"));
    return shape.match(text).hasMatch();
}

// Skips a string or character literal starting at `i`; returns the index after it.
qsizetype skipLiteral(const QString& code, qsizetype i) {
    const QChar quote = code[i];
    for (++i; i < code.size() && code[i] != quote; ++i) {
        if (code[i] == u'\\') ++i;
    }
    return i + 1;
}

// Where the span that starts at `from` ends: at the bracket that closes it, or (when `atComma`) at a comma outside
// nested brackets. Literals are skipped; a quote after a digit is a digit separator.
qsizetype endOfSpan(const QString& code, qsizetype from, bool atComma) {
    int depth = 0;
    for (qsizetype i = from; i < code.size();) {
        const QChar c = code[i];
        if (c == u'"' || (c == u'\'' && (i == 0 || !code[i - 1].isLetterOrNumber()))) {
            i = skipLiteral(code, i);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth == 0) return i;
            --depth;
        } else if (atComma && c == u',' && depth == 0) {
            return i;
        }
        ++i;
    }
    return code.size();
}

void addLiterals(const QString& code, qsizetype from, qsizetype to, const QString& where, KeyUses& keys) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    auto it = literal.globalMatch(QStringView(code).mid(from, to - from));
    while (it.hasNext()) {
        const QString text = it.next().captured(1);
        if (looksLikeKey(text)) keys.emplace(text, where);
    }
}

QString withoutLineComments(QString code) {
    static const QRegularExpression comment(QStringLiteral(R"((^|[^:"])//[^\n]*)"));
    return code.replace(comment, QStringLiteral("\\1"));
}

// Keys named in code: every key-shaped literal in the first argument of a translation call (`tr(...)`,
// `nas::tr(...)` and the one-letter `t(...)` wrappers) or of a counted text (the key and its ".one" form), every
// key-shaped literal that a function whose name ends in "Key" or "Keys" returns, and every key-shaped literal in
// the table of a range-based for (labels and tooltips listed beside the loop that looks them up).
void scanCode(const QString& rawCode, const QString& where, KeyUses& keys) {
    const QString code = withoutLineComments(rawCode);
    static const QRegularExpression call(QStringLiteral(R"(\b(?:tr|t)\s*\()"));
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        addLiterals(code, match.capturedEnd(), endOfSpan(code, match.capturedEnd(), true), where, keys);
    }
    // A counted text uses its key and the key's ".one" form.
    static const QRegularExpression counted(QStringLiteral(R"(\bcountedText\s*\()"));
    for (auto it = counted.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        KeyUses named;
        addLiterals(code, match.capturedEnd(), endOfSpan(code, match.capturedEnd(), true), where, named);
        for (const auto& [key, place] : named) {
            keys.emplace(key, place);
            keys.emplace(key + QStringLiteral(".one"), place);
        }
    }
    static const QRegularExpression keyFunction(QStringLiteral(R"(\b\w+Keys?\s*\([^;{)]*\)\s*(?:const\s*)?\{)"));
    for (auto it = keyFunction.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        addLiterals(code, match.capturedEnd(), endOfSpan(code, match.capturedEnd(), false), where, keys);
    }
    static const QRegularExpression loopTable(QStringLiteral(R"(\bfor\s*\([^;:()]*:\s*(?:std::\w+\s*)?\{)"));
    for (auto it = loopTable.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        addLiterals(code, match.capturedEnd(), endOfSpan(code, match.capturedEnd(), false), where, keys);
    }
}

KeyUses keysInSources() {
    KeyUses keys;
    const QString root = QStringLiteral(NAS_SOURCE_DIR "/src");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        scanCode(QString::fromUtf8(file.readAll()), file.fileName().mid(root.size() + 1), keys);
    }
    return keys;
}

// Keys the code builds from its tables rather than naming them.
KeyUses keysOfTables() {
    KeyUses keys;
    for (const AppDescriptor& app : AppRegistry::all()) keys.emplace(app.nameKey, QStringLiteral("app registry"));
    for (AppGroup group : {AppGroup::media, AppGroup::data, AppGroup::service, AppGroup::system}) {
        keys.emplace(appGroupI18nKey(group), QStringLiteral("app groups"));
    }
    for (const CapabilityEntry& entry : CapabilityMatrix::entries()) keys.emplace(entry.nameKey, QStringLiteral("capabilities"));
    for (const AppNavSpec& spec : appNavSpecs()) {
        const QString where = QStringLiteral("navigation of ") + spec.appId;
        for (const NavSectionSpec& section : spec.sections) {
            keys.emplace(section.labelKey, where);
            for (const NavItemSpec& item : section.items) {
                if (item.labelKey) keys.emplace(*item.labelKey, where);
            }
        }
        for (const QString& key : spec.tabLabels) keys.emplace(key, where);
    }
    keys.erase(QString());
    return keys;
}

QStringList missingFrom(const KeyUses& keys, const Messages& messages) {
    QStringList missing;
    for (const auto& [key, where] : keys) {
        if (messages.value(key).isEmpty()) missing << key + QStringLiteral(" (") + where + QLatin1Char(')');
    }
    return missing;
}

TEST(LocaleKeys, EveryKeyTheCodeUsesHasATextInBothFiles) {
    KeyUses keys = keysInSources();
    ASSERT_FALSE(keys.empty()) << "the scan of " NAS_SOURCE_DIR "/src found no keys";
    keys.merge(keysOfTables());
    for (const auto& [code, name] : supportedLocales()) {
        const QStringList missing = missingFrom(keys, runTask(loadLocaleAsset(code)));
        EXPECT_TRUE(missing.isEmpty()) << "no text in " << code.toStdString() << " for:\n  "
                                       << missing.join(QStringLiteral("\n  ")).toStdString();
    }
}

TEST(LocaleKeys, BothFilesHoldTheSameKeys) {
    const auto offered = supportedLocales();
    ASSERT_EQ(offered.size(), 2u);
    const Messages first = runTask(loadLocaleAsset(offered[0].first));
    const Messages second = runTask(loadLocaleAsset(offered[1].first));
    KeyUses firstKeys, secondKeys;
    for (auto it = first.begin(); it != first.end(); ++it) firstKeys.emplace(it.key(), offered[0].first);
    for (auto it = second.begin(); it != second.end(); ++it) secondKeys.emplace(it.key(), offered[1].first);
    EXPECT_EQ(missingFrom(firstKeys, second), QStringList());
    EXPECT_EQ(missingFrom(secondKeys, first), QStringList());
}

TEST(LocaleKeys, ScanFindsCallsAndKeyFunctionsOnly) {
    const QString code = QStringLiteral(R"cpp(
        label->setText(tr("a.plain"));
        nas::tr(open ? "a.open" : "a.closed", {{"n", count}});
        QString t(const char* key) { return tr(QString::fromLatin1(key)); }
        t("a.viaHelper", "name", value);
        tr(QStringLiteral("a.literal"), {{"b.notAKey", x}});
        // tr("a.commented")
        QString colourKey(int tone) {
            if (tone > 1'000) { return QStringLiteral("a.fromFunction"); }
            return "a.fallback";
        }
        QString after = "x.notInTheFunction";
        for (const auto& [mode, tip] : {std::pair{"grid", "a.tipInATable"}, std::pair{"list", "a.otherTip"}}) add(tr(tip));
        for (const QString& name : names) use("x.notATable");
        settings.getBool("ui.setting");
        countedText(QStringLiteral("a.counted"), n, {{"b.notAKey", x}});
        tr("Plain words, not a key");
        const char* url = "http://example.invalid/x.y";
    )cpp");
    KeyUses keys;
    scanCode(code, QStringLiteral("sample"), keys);
    QStringList found;
    for (const auto& [key, where] : keys) found << key;
    EXPECT_EQ(found, (QStringList{"a.closed", "a.counted", "a.counted.one", "a.fallback", "a.fromFunction", "a.literal", "a.open",
                                  "a.otherTip", "a.plain", "a.tipInATable", "a.viaHelper"}));
}

}  // namespace
}  // namespace nas
