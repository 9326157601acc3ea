// The program does not link libmpv: it is opened when the first player is made. Linked, it brought about two hundred
// libraries (its codecs, filters and outputs) for the loader to map and relocate before `main`, which cost more than
// half of the time to the first window. These are the libmpv functions the player uses, each handed on to the library
// once it is open. They are not exported, so libmpv's own calls stay inside libmpv.
#include "core/player/libmpv_on_demand.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <dlfcn.h>

#include <atomic>
#include <string>

namespace nas {

namespace {

std::atomic<bool> g_opened{false};

void* libmpv() {
    // The name the library has had since its version of the client interface (libmpv.so.2 for 2.x).
    static void* const handle = [] {
        const std::string name = "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
        void* opened = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        g_opened = opened != nullptr;
        return opened;
    }();
    return handle;
}

void* libmpvSymbol(const char* name) {
    void* library = libmpv();
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace

bool libmpvOpened() { return g_opened; }

void openLibmpvAhead() { libmpv(); }

}  // namespace nas

// The library's function `name`, looked up once; null when the library could not be opened.
#define NAS_LIBMPV(name)                                                                                       \
    ([] {                                                                                                      \
        static auto* const found = reinterpret_cast<decltype(&::name)>(nas::libmpvSymbol(#name));             \
        return found;                                                                                          \
    }())

extern "C" {

// Without the library no player can be made; the calls below it then never run.
mpv_handle* mpv_create() {
    auto* f = NAS_LIBMPV(mpv_create);
    return f ? f() : nullptr;
}

const char* mpv_error_string(int error) {
    auto* f = NAS_LIBMPV(mpv_error_string);
    return f ? f(error) : "libmpv could not be loaded";
}

int mpv_initialize(mpv_handle* ctx) { return NAS_LIBMPV(mpv_initialize)(ctx); }

void mpv_terminate_destroy(mpv_handle* ctx) { NAS_LIBMPV(mpv_terminate_destroy)(ctx); }

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data) {
    return NAS_LIBMPV(mpv_set_option_string)(ctx, name, data);
}

int mpv_command_async(mpv_handle* ctx, uint64_t reply_userdata, const char** args) {
    return NAS_LIBMPV(mpv_command_async)(ctx, reply_userdata, args);
}

int mpv_command_node_async(mpv_handle* ctx, uint64_t reply_userdata, mpv_node* args) {
    return NAS_LIBMPV(mpv_command_node_async)(ctx, reply_userdata, args);
}

int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data) {
    return NAS_LIBMPV(mpv_set_property_async)(ctx, reply_userdata, name, format, data);
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format) {
    return NAS_LIBMPV(mpv_observe_property)(mpv, reply_userdata, name, format);
}

int mpv_request_log_messages(mpv_handle* ctx, const char* min_level) { return NAS_LIBMPV(mpv_request_log_messages)(ctx, min_level); }

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout) { return NAS_LIBMPV(mpv_wait_event)(ctx, timeout); }

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d) { NAS_LIBMPV(mpv_set_wakeup_callback)(ctx, cb, d); }

int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params) {
    return NAS_LIBMPV(mpv_render_context_create)(res, mpv, params);
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback, void* callback_ctx) {
    NAS_LIBMPV(mpv_render_context_set_update_callback)(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context* ctx) { return NAS_LIBMPV(mpv_render_context_update)(ctx); }

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params) {
    return NAS_LIBMPV(mpv_render_context_render)(ctx, params);
}

void mpv_render_context_free(mpv_render_context* ctx) { NAS_LIBMPV(mpv_render_context_free)(ctx); }

}  // extern "C"
