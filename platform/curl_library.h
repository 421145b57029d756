#pragma once
// libcurl, loaded when the first transfer needs it rather than when the
// program starts: its chain of libraries costs start-up time, and nothing
// goes to the network before the window shows.
#include <curl/curl.h>

namespace qv {

struct CurlLibrary {
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  void (*easyReset)(CURL*);
  CURLcode (*easySetopt)(CURL*, CURLoption, ...);
  CURLcode (*easyPerform)(CURL*);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...);
  const char* (*easyStrerror)(CURLcode);
};

// The library, initialised once (curl_global_init) on the first call from
// any thread; nullptr when it cannot be loaded, then every transfer fails.
const CurlLibrary* Curl();

}  // namespace qv
