#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace nas {

// What this client sent of each unfinished chunked upload: the digest of every chunk the server acknowledged, per
// upload (server, path, size and chunk layout). The server's list of held chunks says nothing about their content;
// a held chunk is only worth skipping when the file's bytes for it now have the digest recorded here.
//
// With a directory the records also survive a restart (one small file per upload); without one they live in memory
// only. Used on the event loop thread only.
class SentChunkLedger {
public:
    explicit SentChunkLedger(QString directory = {});

    // The application's, under its data folder.
    static SentChunkLedger& shared();

    static QString keyOf(const QString& server, const QString& serverPath, qint64 size, qint64 chunkSize, qint64 count);
    static QByteArray digestOf(const QByteArray& bytes);

    // The digest recorded for a chunk; none when this client has no proof of what the server holds there.
    std::optional<QByteArray> digest(const QString& key, qint64 index);
    // Before a chunk goes out: whatever the server held there is no longer known.
    void forget(const QString& key, qint64 index);
    // After the server acknowledged a chunk.
    void record(const QString& key, qint64 index, const QByteArray& digest);
    // Once the upload is merged, or the server holds nothing of it.
    void clear(const QString& key);

private:
    QHash<qint64, QByteArray>& loaded(const QString& key);
    QString fileOf(const QString& key) const;
    void append(const QString& key, const QByteArray& line);

    QString _directory;
    QHash<QString, QHash<qint64, QByteArray>> _records;
};

}  // namespace nas
