#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace nas {

// What this client sent in its latest chunked upload to each server path: that upload's chunk layout and the
// digest of every chunk the server acknowledged. The server keeps one set of chunks per path, whoever sent them,
// and its list of held chunks says nothing about their content; a held chunk is only worth skipping when this
// client's latest upload to the path sent exactly the file's bytes for it now. Any upload to a path replaces the
// record of the path.
//
// The digest guards against this client's own earlier bytes, not an adversary: a fast non-cryptographic one.
//
// With a directory the records also survive a restart (one small file per path); without one they live in memory
// only. Used on the event loop thread only.
class SentChunkLedger {
public:
    explicit SentChunkLedger(QString directory = {});
    ~SentChunkLedger();
    SentChunkLedger(const SentChunkLedger&) = delete;
    SentChunkLedger& operator=(const SentChunkLedger&) = delete;

    // The application's, under its data folder.
    static SentChunkLedger& shared();

    static QString keyOf(const QString& server, const QString& serverPath);
    static QByteArray layoutOf(qint64 size, qint64 chunkSize, qint64 count);
    // 16 bytes.
    static QByteArray digestOf(const char* data, qint64 size);

    // An upload of this layout starts on the key's path: the record of an upload of another layout goes.
    void begin(const QString& key, const QByteArray& layout);
    // The digest recorded for a chunk of the begun upload; none when this client has no proof of what the server
    // holds there.
    std::optional<QByteArray> digest(const QString& key, qint64 index);
    // Before a chunk goes out: whatever the server held there is no longer known.
    void forget(const QString& key, qint64 index);
    // After the server acknowledged a chunk.
    void record(const QString& key, qint64 index, const QByteArray& digest);
    // Once the upload is merged, or the server holds nothing of it.
    void clear(const QString& key);

    // One path's record.
    struct Record {
        QByteArray layout;
        QHash<qint64, QByteArray> digests;
    };

private:
    Record& loaded(const QString& key);
    QString fileOf(const QString& key) const;
    void append(const QString& key, const QByteArray& line);
    void rewrite(const QString& key, const Record& record);
    QFile* appendFile(const QString& key);
    void closeAppendFile(const QString& key);

    QString _directory;
    QHash<QString, Record> _records;
    // The file of the key whose lines were appended last, kept open while an upload records chunk after chunk:
    // an append is then one write. Closed when the file is replaced or removed.
    struct AppendTarget {
        QString key;
        QFile file;
    };
    std::unique_ptr<AppendTarget> _appending;
};

}  // namespace nas
