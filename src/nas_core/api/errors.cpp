/*
 * Rethrows a stored exception to recover its type. Error is caught before std::exception, its
 * base, or toString() would be lost.
 */
#include "nas_core/api/errors.h"

namespace nas {

QString describeFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace nas
