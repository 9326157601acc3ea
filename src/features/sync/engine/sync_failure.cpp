/*
 * Reduces a run's failure to the short code it keeps, by rethrowing the exception and sorting it
 * by type.
 */
#include "features/sync/engine/sync_failure.h"

#include "core/stored_failure_text.h"

#include <QDebug>

namespace nas {

QString syncFailureCode(const std::exception_ptr& failure) {
    // Rethrowing a null exception_ptr is undefined behaviour, so no failure yields an empty code.
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const SyncError& e) {
        if (e.code() != sync_code::cancelled) qDebug().noquote() << "[sync] failure:" << e.toString();
        return e.code();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[sync] failure:" << describeFailure(failure);
        return storedFailureText(e).value_or(sync_code::failed);
    } catch (...) {
        return sync_code::failed;
    }
}

}  // namespace nas
