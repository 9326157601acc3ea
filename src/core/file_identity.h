#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace nas {

// How long after its last change a file's identity proves its content: a second edit within one tick of the file
// system's clock need not move the change time, and file systems keep times as coarse as two seconds.
inline constexpr qint64 kIdentitySettledMs = 3000;

// What tells whether a local file is still the one that was read: size, modification and change time (the
// change time moves with every write and every time set, and no tool can set it back), inode and device.
struct FileIdentity {
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    qint64 mtimeMs() const { return mtimeNs / 1'000'000; }
    // Whether the file was changed so recently (before `nowMs`) that one tick of the file system's clock could
    // hide a further edit: only then can equal identities fail to prove equal content. Always true where the
    // platform has no change time.
    bool changedWithin(qint64 nowMs, qint64 windowMs) const;
    // The fields as text, for keys of cached digests.
    QString key() const;
    bool operator==(const FileIdentity&) const = default;
};

// Read now (Qt caches what it read before); none when the file cannot be read.
std::optional<FileIdentity> identityOfHandle(int handle);
std::optional<FileIdentity> identityOfPath(const QString& path);

}  // namespace nas
