#pragma once

#include <QString>

namespace nas::discover {

// A tracker site's kind as the server names it ("mteam", "nexusphp"), in the interface's language.
QString siteKindLabel(const QString& kind);
// A site's last test result as the server records it ("ok", "error", "untested", "-"), in the interface's language.
QString siteTestStatusLabel(const QString& status);

// What a site test's snack says, and whether it tells a failure or a pass (or neither: the server gave no verdict).
struct SiteTestOutcome {
    QString text;
    bool failed = false;
    bool passed = false;
};
// `answered` false: no answer came. The server's `message` follows the client's own sentence, as the server's words.
SiteTestOutcome siteTestOutcome(bool answered, const QString& status, const QString& message);

}  // namespace nas::discover
