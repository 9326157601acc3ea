/*
 * Expands the definitions behind the discover structs, with a body or record macro to match how
 * each struct is declared in the header.
 */
#include "nas_core/api/models/discover.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(DiscoverMediaCard)
NAS_DEFINE_RECORD(DiscoverCatalogResponse)
NAS_DEFINE_RECORD(DiscoverDetailResponse)
NAS_DEFINE_RECORD(DiscoverSettings)
NAS_DEFINE_BODY(DiscoverSettingsBody)
NAS_DEFINE_BODY(DiscoverFavoriteBody)
NAS_DEFINE_RECORD(DiscoverFavoriteResponse)
NAS_DEFINE_RECORD(DiscoverDoubanCookie)

}  // namespace nas
