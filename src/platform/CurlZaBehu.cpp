/*
 * Forwards a handful of libcurl calls to function pointers looked up in the shared library at the
 * first use. The forwarders share one table, filled once, and use it only when it is complete;
 * otherwise they return a null pointer, CURLE_FAILED_INIT or a fixed text, or do nothing. The
 * variadic setopt and getinfo are handed out as raw pointers, which the header's templates call
 * with the caller's own argument type.
 */
#include "platform/CurlZaBehu.h"

#include <dlfcn.h>

namespace Curl {
namespace {

struct Api {
    CURLcode (*global_init)(long) = nullptr;
    CURL *(*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL *) = nullptr;
    CURLcode (*easy_perform)(CURL *) = nullptr;
    const char *(*easy_strerror)(CURLcode) = nullptr;
    curl_slist *(*slist_append)(curl_slist *, const char *) = nullptr;
    void (*slist_free_all)(curl_slist *) = nullptr;
    detail::Setopt setopt = nullptr;
    detail::Getinfo getinfo = nullptr;
    bool complete = false;
};

template <class F>
void resolve(void *lib, const char *name, F &f)
{
    // dlsym gives null for a symbol it does not find, so a failed lookup shows up in the complete
    // check.
    f = reinterpret_cast<F>(dlsym(lib, name));
}

// Loaded once, on whichever thread transfers first; never unloaded.
const Api &api()
{
    // The language runs this initialiser once and makes other threads wait for it, so no caller
    // sees a half-filled table.
    static const Api loaded = [] {
        Api a;
        void *lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return a;
        resolve(lib, "curl_global_init", a.global_init);
        resolve(lib, "curl_easy_init", a.easy_init);
        resolve(lib, "curl_easy_cleanup", a.easy_cleanup);
        resolve(lib, "curl_easy_perform", a.easy_perform);
        resolve(lib, "curl_easy_strerror", a.easy_strerror);
        resolve(lib, "curl_slist_append", a.slist_append);
        resolve(lib, "curl_slist_free_all", a.slist_free_all);
        resolve(lib, "curl_easy_setopt", a.setopt);
        resolve(lib, "curl_easy_getinfo", a.getinfo);
        // One missing symbol rejects the whole library, so the forwarders test this flag and not
        // each pointer.
        a.complete = a.global_init && a.easy_init && a.easy_cleanup && a.easy_perform && a.easy_strerror
                     && a.slist_append && a.slist_free_all && a.setopt && a.getinfo;
        // Before any handle, and once: the library's own start is not safe to run twice at once.
        if (a.complete)
            a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return loaded;
}

} // namespace

CURL *easy_init() { return api().complete ? api().easy_init() : nullptr; }
void easy_cleanup(CURL *curl)
{
    if (curl && api().complete)
        api().easy_cleanup(curl);
}
CURLcode easy_perform(CURL *curl) { return api().complete ? api().easy_perform(curl) : CURLE_FAILED_INIT; }
const char *easy_strerror(CURLcode code)
{
    return api().complete ? api().easy_strerror(code) : "libcurl.so.4 cannot be loaded";
}
curl_slist *slist_append(curl_slist *list, const char *text)
{
    return api().complete ? api().slist_append(list, text) : nullptr;
}
void slist_free_all(curl_slist *list)
{
    if (list && api().complete)
        api().slist_free_all(list);
}

namespace detail {
Setopt setopt() { return api().complete ? api().setopt : nullptr; }
Getinfo getinfo() { return api().complete ? api().getinfo : nullptr; }
}
}
