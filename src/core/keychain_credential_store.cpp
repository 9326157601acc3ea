#include "core/keychain_credential_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace nas {

namespace {

// Runs one keychain job to its end; the job is owned here so that it outlives its finished signal.
template <class JobT>
QCoro::Task<QKeychain::Error> run(JobT& job) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never a plaintext file
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString name) {
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(_service);
    job->setKey(name);
    if (co_await run(*job) != QKeychain::NoError) co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<bool> KeychainCredentialStore::write(QString name, QString value) {
    auto job = std::make_unique<QKeychain::WritePasswordJob>(_service);
    job->setKey(name);
    job->setTextData(value);
    co_return co_await run(*job) == QKeychain::NoError;
}

QCoro::Task<void> KeychainCredentialStore::remove(QString name) {
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(_service);
    job->setKey(name);
    co_await run(*job);
}

}  // namespace nas
