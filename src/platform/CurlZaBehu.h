#pragma once
// libcurl is loaded at the first transfer, not with the program: with its TLS, Kerberos and LDAP
// libraries it would be loaded and relocated before every start's first paint. The calls below
// stand for libcurl's own of the same names (its global start is made with the loading); without the library, no handle is made and the
// error text says why.
#include <curl/curl.h>

namespace Curl {
CURL *easy_init();
void easy_cleanup(CURL *curl);
CURLcode easy_perform(CURL *curl);
const char *easy_strerror(CURLcode code);
curl_slist *slist_append(curl_slist *list, const char *text);
void slist_free_all(curl_slist *list);

namespace detail {
using Setopt = CURLcode (*)(CURL *, CURLoption, ...);
using Getinfo = CURLcode (*)(CURL *, CURLINFO, ...);
Setopt setopt();
Getinfo getinfo();
}

// As libcurl's: the value goes on as the variadic call passes it.
template <class T>
CURLcode easy_setopt(CURL *curl, CURLoption option, T value)
{
    const detail::Setopt f = detail::setopt();
    return f ? f(curl, option, value) : CURLE_FAILED_INIT;
}
template <class T>
CURLcode easy_getinfo(CURL *curl, CURLINFO info, T *value)
{
    const detail::Getinfo f = detail::getinfo();
    return f ? f(curl, info, value) : CURLE_FAILED_INIT;
}
}
