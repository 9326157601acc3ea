/*
 * Generates the JSON code for the transfer types, so units that include transfer.h need not
 * include the codec.
 */
#include "nas_core/api/models/transfer.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_BODY(TransferBeginBody)
NAS_DEFINE_BODY(TransferIdBody)
NAS_DEFINE_RECORD(TransferSessionsResponse)
NAS_DEFINE_RECORD(TransferBeginResponse)
NAS_DEFINE_RECORD(TransferOkResponse)
NAS_DEFINE_RECORD(TransferSession)
NAS_DEFINE_RECORD(TransferStats)

}  // namespace nas
