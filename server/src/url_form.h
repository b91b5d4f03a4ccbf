// url_form.h -- the decoding of what a browser sends in a URL or a urlencoded form:
// "a=1&b=x+y%21" -> {a: "1", b: "x y!"}. Malformed escapes are kept as they stand; nothing
// here fails.
#pragma once

#include <map>
#include <string>
#include <string_view>

// %XX escapes decoded; '+' as a space too when plusIsSpace (query and form, not a path).
std::string PercentDecode(std::string_view text, bool plusIsSpace);

// Adds the '&'-separated fields of text to *fields; a field already there keeps its first
// value. A field without '=' has an empty value.
void AddFormFields(std::string_view text, std::map<std::string, std::string>* fields);
