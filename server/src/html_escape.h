// html_escape.h -- every text a page or a JSON answer shows passes through here: names are
// the players' own input.
#pragma once

#include <string>
#include <string_view>

// & < > " ' as character references: safe in element text and in quoted attributes.
std::string HtmlEscape(std::string_view text);

// Text as one component of a URL's query: everything but letters, digits and "-._~" as
// %XX, so that a player's search cannot add parameters or leave the link.
std::string UrlComponent(std::string_view text);

// A JSON string literal, quotes included; control characters as \u escapes, and '<' too, so
// the text is also safe inside a page.
std::string JsonString(std::string_view text);
