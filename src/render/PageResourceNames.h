#pragma once
#include <optional>
#include <string>
#include <string_view>

// Pages show module text, which comes from other people: the pictures and style sheets it
// names may come only from the program's pictures folder ("Images/").

// The path below the pictures folder that the resource `name` of a page stands for: a
// "qmimage:" name or a plain relative name, parts joined by "/" (a backslash counts as
// "/"). Nothing for any other scheme, an absolute name, or a name that climbs out with "..".
std::optional<std::string> PictureBelowImages(std::string_view name);

// Files larger than this are not read for a page.
constexpr std::size_t kPageResourceMaxBytes = 32u << 20;
// Pictures of more pixels than this are not decoded for a page.
constexpr long long kPagePictureMaxPixels = 25'000'000;
