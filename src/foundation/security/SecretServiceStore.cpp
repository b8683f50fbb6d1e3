/*
 * Keeps secrets as items in the desktop keyring through blocking libsecret calls, turning each
 * outcome into a status number. copyMatching, add and update start with connectAndSearch, which
 * opens the service and collects the matching items; what follows depends on whether that list is
 * empty. No state is kept between calls: each one connects, works and drops its references on
 * return. Locks are tested before a secret is read or written, and GLib errors end in statusOf.
 */
#include "foundation/security/SecretServiceStore.h"

// GLib headers use "signals" as a field name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace plimsworth {

namespace {

const SecretSchema* schema()
{
    // The entry with a null name ends the attribute list. With SECRET_SCHEMA_NONE libsecret
    // matches on the schema name too, so an item stored under another schema is not found even if
    // its attributes are equal.
    static const SecretSchema value = { "org.plimsworth.Keychain", SECRET_SCHEMA_NONE,
        { { "service", SECRET_SCHEMA_ATTRIBUTE_STRING }, { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "accessGroup", SECRET_SCHEMA_ATTRIBUTE_STRING }, { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
    return &value;
}

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct HashTableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

// Owns the list nodes and one reference on each item. A null list is GLib's empty list, so an
// unset or failed search needs no special case.
struct ItemList {
    GList* list = nullptr;
    ~ItemList() { g_list_free_full(list, g_object_unref); }
};

// Takes ownership of the error, which must not be null, and frees it; callers must not touch it
// afterwards. Anything but the two cases below becomes notAvailable.
SecretStatus statusOf(GError* error)
{
    SecretStatus status = SecretStatusCode::notAvailable;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        status = SecretStatusCode::interactionNotAllowed;
    } else if (error->domain == G_DBUS_ERROR && error->code == G_DBUS_ERROR_ACCESS_DENIED) {
        status = SecretStatusCode::authFailed;
    }
    g_error_free(error);
    return status;
}

// The session's service with a transfer session open, or the failure status.
SecretStatus connect(GPtr<SecretService>* service)
{
    GError* error = nullptr;
    // Opening the session here is what lets secrets be transferred later. The returned reference
    // passes to the caller's pointer.
    SecretService* raw = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!raw) {
        return error ? statusOf(error) : SecretStatusCode::notAvailable;
    }
    service->reset(raw);
    return SecretStatusCode::success;
}

std::unique_ptr<GHashTable, HashTableDeleter> attributesOf(const SecretQuery& query)
{
    // The table releases its keys and values with g_free, so both must be g_strdup copies: the
    // arrays from toUtf8 die at the end of the statement.
    std::unique_ptr<GHashTable, HashTableDeleter> table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (const auto& [name, value] : query.attributes()) {
        g_hash_table_insert(table.get(), g_strdup(name.toUtf8().constData()), g_strdup(value.toUtf8().constData()));
    }
    return table;
}

// Every item matching the query, locked or not (locked ones are not unlocked).
SecretStatus search(SecretService* service, const SecretQuery& query, ItemList* items)
{
    GError* error = nullptr;
    auto attributes = attributesOf(query);
    // The flags ask neither to unlock nor to load secrets, so callers test the lock and
    // copyMatching loads the secret itself. No match is a null list with success.
    items->list = secret_service_search_sync(service, schema(), attributes.get(), SECRET_SEARCH_ALL, nullptr, &error);
    return error ? statusOf(error) : SecretStatusCode::success;
}

// The service and every item matching the query, or the first failure.
SecretStatus connectAndSearch(const SecretQuery& query, GPtr<SecretService>* service, ItemList* items)
{
    if (const SecretStatus status = connect(service); status != SecretStatusCode::success) {
        return status;
    }
    return search(service->get(), query, items);
}

// The collection new items go into, or the failure status.
SecretStatus defaultCollection(SecretService* service, GPtr<SecretCollection>* collection)
{
    GError* error = nullptr;
    SecretCollection* raw
        = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (!raw) {
        return error ? statusOf(error) : SecretStatusCode::notAvailable;
    }
    collection->reset(raw);
    return SecretStatusCode::success;
}

// The caller owns the returned reference and must unref it. The explicit length keeps zero bytes
// inside the data.
SecretValue* valueOf(const QByteArray& data)
{
    return secret_value_new(data.constData(), data.size(), "application/octet-stream");
}

} // namespace

SecretStatus SecretServiceStore::copyMatching(const SecretQuery& query, QByteArray* data)
{
    GPtr<SecretService> service;
    ItemList items;
    if (const SecretStatus status = connectAndSearch(query, &service, &items); status != SecretStatusCode::success) {
        return status;
    }
    if (!items.list) {
        return SecretStatusCode::itemNotFound;
    }
    auto* item = static_cast<SecretItem*>(items.list->data);
    if (secret_item_get_locked(item)) {
        return SecretStatusCode::interactionNotAllowed;
    }
    GError* error = nullptr;
    if (!secret_item_load_secret_sync(item, nullptr, &error)) {
        return error ? statusOf(error) : SecretStatusCode::notAvailable;
    }
    // This is a new reference to something that is no GObject, so GPtr cannot hold it. It is
    // released by hand below, after QByteArray has copied the bytes it owns.
    SecretValue* value = secret_item_get_secret(item);
    if (!value) {
        // An item without a secret: "success" with nothing usable, which readers reject.
        return SecretStatusCode::success;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    *data = QByteArray(bytes, qsizetype(length));
    secret_value_unref(value);
    return SecretStatusCode::success;
}

SecretStatus SecretServiceStore::add(const SecretQuery& query, const QByteArray& data)
{
    GPtr<SecretService> service;
    ItemList items;
    if (const SecretStatus status = connectAndSearch(query, &service, &items); status != SecretStatusCode::success) {
        return status;
    }
    // Locked items are listed too, so a locked match also answers duplicateItem. A query for
    // service "a", account "t" collides with a stored item that has those and group "g" as well.
    if (items.list) {
        return SecretStatusCode::duplicateItem;
    }
    GPtr<SecretCollection> collection;
    if (const SecretStatus status = defaultCollection(service.get(), &collection);
        status != SecretStatusCode::success) {
        return status;
    }
    if (secret_collection_get_locked(collection.get())) {
        return SecretStatusCode::interactionNotAllowed;
    }
    GError* error = nullptr;
    auto attributes = attributesOf(query);
    SecretValue* value = valueOf(data);
    const QByteArray label = query.service.toUtf8();
    GPtr<SecretItem> item(secret_item_create_sync(collection.get(), schema(), attributes.get(), label.constData(),
        value, SECRET_ITEM_CREATE_NONE, nullptr, &error));
    secret_value_unref(value);
    if (!item) {
        return error ? statusOf(error) : SecretStatusCode::notAvailable;
    }
    return SecretStatusCode::success;
}

SecretStatus SecretServiceStore::update(const SecretQuery& query, const QByteArray& data)
{
    GPtr<SecretService> service;
    ItemList items;
    if (const SecretStatus status = connectAndSearch(query, &service, &items); status != SecretStatusCode::success) {
        return status;
    }
    if (!items.list) {
        return SecretStatusCode::itemNotFound;
    }
    // Tests every lock before the first write, so one locked item leaves all of them unchanged.
    for (GList* node = items.list; node; node = node->next) {
        if (secret_item_get_locked(static_cast<SecretItem*>(node->data))) {
            return SecretStatusCode::interactionNotAllowed;
        }
    }
    SecretValue* value = valueOf(data);
    SecretStatus status = SecretStatusCode::success;
    // Stops at the first failure and returns its status; items written before it keep the new
    // bytes.
    for (GList* node = items.list; node && status == SecretStatusCode::success; node = node->next) {
        GError* error = nullptr;
        if (!secret_item_set_secret_sync(static_cast<SecretItem*>(node->data), value, nullptr, &error)) {
            status = error ? statusOf(error) : SecretStatusCode::notAvailable;
        }
    }
    secret_value_unref(value);
    return status;
}

SecretStatus SecretServiceStore::lockDefaultCollection()
{
    GPtr<SecretService> service;
    if (const SecretStatus status = connect(&service); status != SecretStatusCode::success) {
        return status;
    }
    GPtr<SecretCollection> collection;
    if (const SecretStatus status = defaultCollection(service.get(), &collection);
        status != SecretStatusCode::success) {
        return status;
    }
    GError* error = nullptr;
    // A one-node list on the stack (data, next, prev). It borrows the collection and must not be
    // given to g_list_free.
    GList objects { collection.get(), nullptr, nullptr };
    // The call returns how many objects were locked, so less than 1 means the collection was not.
    if (secret_service_lock_sync(service.get(), &objects, nullptr, nullptr, &error) < 1) {
        return error ? statusOf(error) : SecretStatusCode::notAvailable;
    }
    return SecretStatusCode::success;
}

} // namespace plimsworth
