/*
 * Gives typed shapes to a media catalogue: pages of cards, the details of one title, the area's
 * settings and the marking of favourites. Each struct has a list that ties JSON keys to members,
 * so a new member stays out of the JSON until it is also added to that list. In a NAS_RECORD an
 * unset optional is written as null, or loses its key if the field is marked kOmitUnset. Fields
 * marked kSecret are kept out of debug text. A catalogue page holds its cards by value, while the
 * detail answer repeats the card's basic keys instead of containing a card.
 */
#pragma once

// Records of the discover catalogue. The discover area turns typed answers back into JSON with these writers, so
// their key order and which keys they leave out are part of the contract.

#include "nas_core/api/record.h"

namespace nas {

// Two kinds of optional live side by side here. posterPath, backdropPath, year and rating keep
// their key and go out as null when unset, while ratingDouban and the optionals listed after it
// vanish. A card without a year still has "year": null, but a card without a doubanId has no such
// key at all.
struct DiscoverMediaCard {
    qint64 id = 0;
    QString mediaType;
    QString title;
    QString originalTitle;
    QString overview;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<qint64> year;
    std::optional<double> rating;
    std::optional<double> ratingDouban;
    std::optional<qint64> doubanVoteCount;
    std::optional<QString> doubanId;
    std::optional<QString> doubanUrl;
    std::optional<QString> posterUrl;
    // Unset and false give different output for this flag and for favorited: unset drops the key,
    // false writes it.
    std::optional<bool> owned;
    std::optional<bool> favorited;
    std::optional<QString> downloadState;
    // The order of the entries is the order of the keys. ratingDouban follows rating directly
    // here, but comes after doubanUrl in DiscoverDetailResponse, so the two lists cannot share one
    // sequence without changing the JSON.
    NAS_RECORD(DiscoverMediaCard, field("id", &DiscoverMediaCard::id), field("mediaType", &DiscoverMediaCard::mediaType),
               field("title", &DiscoverMediaCard::title), field("originalTitle", &DiscoverMediaCard::originalTitle),
               field("overview", &DiscoverMediaCard::overview), field("posterPath", &DiscoverMediaCard::posterPath),
               field("backdropPath", &DiscoverMediaCard::backdropPath), field("year", &DiscoverMediaCard::year),
               field("rating", &DiscoverMediaCard::rating), field("ratingDouban", &DiscoverMediaCard::ratingDouban, kOmitUnset),
               field("doubanVoteCount", &DiscoverMediaCard::doubanVoteCount, kOmitUnset),
               field("doubanId", &DiscoverMediaCard::doubanId, kOmitUnset),
               field("doubanUrl", &DiscoverMediaCard::doubanUrl, kOmitUnset),
               field("posterUrl", &DiscoverMediaCard::posterUrl, kOmitUnset), field("owned", &DiscoverMediaCard::owned, kOmitUnset),
               field("favorited", &DiscoverMediaCard::favorited, kOmitUnset),
               field("downloadState", &DiscoverMediaCard::downloadState, kOmitUnset))
};

struct DiscoverCatalogResponse {
    std::vector<DiscoverMediaCard> items;
    qint64 page = 0;
    qint64 totalPages = 0;
    bool degraded = false;
    QString reason;  // required even when not degraded
    // This member and the two below it are written only when set, so a page that has none of them
    // ends with the "reason" key.
    std::optional<QString> ratingProvider;
    std::optional<bool> stale;
    std::optional<qint64> snapshotAt;
    NAS_RECORD(DiscoverCatalogResponse, field("items", &DiscoverCatalogResponse::items), field("page", &DiscoverCatalogResponse::page),
               field("totalPages", &DiscoverCatalogResponse::totalPages), field("degraded", &DiscoverCatalogResponse::degraded),
               field("reason", &DiscoverCatalogResponse::reason),
               field("ratingProvider", &DiscoverCatalogResponse::ratingProvider, kOmitUnset),
               field("stale", &DiscoverCatalogResponse::stale, kOmitUnset),
               field("snapshotAt", &DiscoverCatalogResponse::snapshotAt, kOmitUnset))
};

// Starts with the same keys as a card up to year, then puts runtime before rating. Nothing links
// the two structs, so a change to a shared key has to be made in both.
struct DiscoverDetailResponse {
    qint64 id = 0;
    QString mediaType;
    QString title;
    QString originalTitle;
    QString overview;
    std::optional<QString> posterPath;
    std::optional<QString> backdropPath;
    std::optional<qint64> year;
    std::optional<qint64> runtime;
    std::optional<double> rating;
    // A plain list has no unset state, so a title without genres is expressed by an empty list and
    // the key stays.
    LazyList<QString> genres;
    LazyList<QString> cast;
    // The optional wraps the whole list: unset drops the key, while a set but empty list still
    // writes it. The entries are raw JSON objects, so their inner keys are not described by this
    // record, unlike cast, which holds plain strings.
    std::optional<LazyList<JsonObject>> castMembers;
    std::optional<QString> imdbId;
    std::optional<QString> doubanId;
    std::optional<QString> doubanUrl;
    std::optional<double> ratingDouban;
    std::optional<QString> ratingProvider;
    LazyList<JsonObject> seasons;  // required for every media type
    QString status;
    QString tagline;
    QString originalLanguage;
    // The three counters are not optional, so a value that was never filled in goes out as 0 and
    // cannot be told from a real zero.
    qint64 voteCount = 0;
    qint64 numberOfSeasons = 0;
    qint64 numberOfEpisodes = 0;
    LazyList<QString> countries;
    LazyList<QString> networks;
    LazyList<QString> companies;
    LazyList<QString> createdBy;
    bool degraded = false;
    QString reason;
    // The droppable keys stand together in the middle. With castMembers through ratingProvider
    // unset, "cast" is followed directly by "seasons".
    NAS_RECORD(DiscoverDetailResponse, field("id", &DiscoverDetailResponse::id), field("mediaType", &DiscoverDetailResponse::mediaType),
               field("title", &DiscoverDetailResponse::title), field("originalTitle", &DiscoverDetailResponse::originalTitle),
               field("overview", &DiscoverDetailResponse::overview), field("posterPath", &DiscoverDetailResponse::posterPath),
               field("backdropPath", &DiscoverDetailResponse::backdropPath), field("year", &DiscoverDetailResponse::year),
               field("runtime", &DiscoverDetailResponse::runtime), field("rating", &DiscoverDetailResponse::rating),
               field("genres", &DiscoverDetailResponse::genres), field("cast", &DiscoverDetailResponse::cast),
               field("castMembers", &DiscoverDetailResponse::castMembers, kOmitUnset),
               field("imdbId", &DiscoverDetailResponse::imdbId, kOmitUnset),
               field("doubanId", &DiscoverDetailResponse::doubanId, kOmitUnset),
               field("doubanUrl", &DiscoverDetailResponse::doubanUrl, kOmitUnset),
               field("ratingDouban", &DiscoverDetailResponse::ratingDouban, kOmitUnset),
               field("ratingProvider", &DiscoverDetailResponse::ratingProvider, kOmitUnset),
               field("seasons", &DiscoverDetailResponse::seasons), field("status", &DiscoverDetailResponse::status),
               field("tagline", &DiscoverDetailResponse::tagline), field("originalLanguage", &DiscoverDetailResponse::originalLanguage),
               field("voteCount", &DiscoverDetailResponse::voteCount), field("numberOfSeasons", &DiscoverDetailResponse::numberOfSeasons),
               field("numberOfEpisodes", &DiscoverDetailResponse::numberOfEpisodes),
               field("countries", &DiscoverDetailResponse::countries), field("networks", &DiscoverDetailResponse::networks),
               field("companies", &DiscoverDetailResponse::companies), field("createdBy", &DiscoverDetailResponse::createdBy),
               field("degraded", &DiscoverDetailResponse::degraded), field("reason", &DiscoverDetailResponse::reason))
};

// Carries the full settings, whereas DiscoverSettingsBody covers a part: apiKeyConfigured and
// proxyUrl have no field there and cannot be changed through that body.
struct DiscoverSettings {
    bool apiKeyConfigured = false;
    QString apiKey;
    QString baseUrl;
    QString language;
    QString imageBase;
    QString ratingProvider;
    QString proxyUrl;
    // Only apiKey carries kSecret. A further credential added to this list needs the same mark, or
    // its text would show up in debug output.
    NAS_RECORD(DiscoverSettings, field("apiKeyConfigured", &DiscoverSettings::apiKeyConfigured),
               field("apiKey", &DiscoverSettings::apiKey, kSecret), field("baseUrl", &DiscoverSettings::baseUrl),
               field("language", &DiscoverSettings::language), field("imageBase", &DiscoverSettings::imageBase),
               field("ratingProvider", &DiscoverSettings::ratingProvider), field("proxyUrl", &DiscoverSettings::proxyUrl))
};

// Carries only the settings that the caller sets.
struct DiscoverSettingsBody {
    // Unset is not the same as empty for these members: an unset one is left out of the body,
    // while an empty string counts as set and is sent.
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    std::optional<QString> language;
    std::optional<QString> imageBase;
    std::optional<QString> ratingProvider;
    NAS_BODY(DiscoverSettingsBody, field("apiKey", &DiscoverSettingsBody::apiKey, kSecret),
             field("baseUrl", &DiscoverSettingsBody::baseUrl), field("language", &DiscoverSettingsBody::language),
             field("imageBase", &DiscoverSettingsBody::imageBase), field("ratingProvider", &DiscoverSettingsBody::ratingProvider))
};

// The wanted state travels in favorite, so one body serves both adding and removing. The "state"
// key has no member and stays "watching" in either case: id 7, "tv" and false give id 7, mediaType
// "tv", favorite false and state "watching".
struct DiscoverFavoriteBody {
    qint64 id = 0;
    // Starts out empty and is not checked here, so the caller has to fill it in before sending.
    QString mediaType;  // "tv" or "movie"
    bool favorite = false;
    NAS_BODY(DiscoverFavoriteBody, field("id", &DiscoverFavoriteBody::id), field("mediaType", &DiscoverFavoriteBody::mediaType),
             field("favorite", &DiscoverFavoriteBody::favorite), fixed("state", "watching"))
};

// Here state is an ordinary member filled from the answer, so it may hold other text than the
// constant that DiscoverFavoriteBody sends.
struct DiscoverFavoriteResponse {
    bool favorite = false;
    QString state;
    NAS_RECORD(DiscoverFavoriteResponse, field("favorite", &DiscoverFavoriteResponse::favorite),
               field("state", &DiscoverFavoriteResponse::state))
};

// The rating source's cookie: the answer of its settings read and the body of its settings save and test, typed so
// that the cookie stays out of debug text.
struct DiscoverDoubanCookie {
    // One struct serves both directions, which is why it is declared with NAS_RECORD although it
    // is also sent as a body.
    QString cookie;
    NAS_RECORD(DiscoverDoubanCookie, field("cookie", &DiscoverDoubanCookie::cookie, kSecret))
};

}  // namespace nas
